// Value ticks, label layout and legend box sizes: the maths behind the axes and legend,
// without a GL context (glyph metrics are made up here).
#include "charts/axes/AxesObject.h"
#include "charts/axes/AxisTickLabels.h"
#include "charts/axes/Legend.h"
#include "charts/axes/ValueTicks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrel;

namespace {

// The step between neighbouring ticks, checked to be 1, 2, 2.5 or 5 times a power of ten.
bool isRound(double step) {
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (std::abs(mantissa - m) < 1e-6) {
            return true;
        }
    }
    return false;
}

TEST(ValueTicks, RoundStepsNearTheWantedCount) {
    struct Case {
        double span;
        int intervals, maxIntervals;
        bool integral;
        double step;
    };
    const Case cases[] = {
        {160.0, 7, 11, false, 25.0},   // a zoomed-out price: 150, 125, ... not 161.25
        {160.0, 9, 11, false, 20.0},
        {23.0, 11, 11, false, 2.5},    // an oscillator's 57 to 80
        {0.02, 11, 11, false, 0.002},  // a currency at 1.08 +- 0.01
        {20.0, 7, 11, true, 2.0},      // twenty datapoints
        {3.0, 7, 11, true, 1.0},       // never below one datapoint
        {25.0, 7, 11, true, 5.0},      // and never 2.5 of them
        {1e6, 7, 11, false, 2e5},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ValueTicks::roundStep(c.span, c.intervals, c.maxIntervals, c.integral), c.step) << c.span;
    }
}

TEST(ValueTicks, TicksAreRoundMultiplesWhereverTheViewHasBeen) {
    // A walk of zooms and pans, as a user would make them: every tick a whole multiple of a
    // round step, within the view and the tick limit.
    ValueTickOptions options;
    options.targetTicks = 12;
    options.maxTicks = 12;
    double lo = 21.25;
    double hi = 161.25;
    for (int i = 0; i < 400; ++i) {
        const double mid = 0.5 * (lo + hi);
        const double half = 0.5 * (hi - lo) * (i % 3 == 0 ? 1.13 : 0.91);
        lo = mid - half + 0.0173 * half * (i % 5);
        hi = mid + half + 0.0173 * half * (i % 5);
        const std::vector<AxisTick> ticks = ValueTicks::ticks(lo, hi, options);
        ASSERT_GE(ticks.size(), 2u) << lo << " " << hi;
        ASSERT_LE(ticks.size(), 12u);
        const double step = ticks[1].position - ticks[0].position;
        EXPECT_TRUE(isRound(step)) << step;
        for (const AxisTick& tick : ticks) {
            EXPECT_GE(tick.position, lo);
            EXPECT_LE(tick.position, hi);
            EXPECT_NEAR(tick.position / step, std::round(tick.position / step), 1e-6);
            EXPECT_NEAR(std::stod(tick.label), tick.position, 1e-6 * step) << tick.label;
        }
    }
}

TEST(ValueTicks, DecimalsFollowTheStepAndLargeNumbersCompact) {
    ValueTickOptions options;
    options.targetTicks = 5;
    options.maxTicks = 8;
    const auto labels = [&](double lo, double hi) {
        std::vector<std::string> out;
        for (const AxisTick& tick : ValueTicks::ticks(lo, hi, options)) {
            out.push_back(tick.label);
        }
        return out;
    };
    EXPECT_EQ(labels(1.07, 1.09), (std::vector<std::string>{"1.070", "1.075", "1.080", "1.085", "1.090"}));
    EXPECT_EQ(labels(-0.9, 1.1), (std::vector<std::string>{"-0.5", "0.0", "0.5", "1.0"}));
    options.decimals = 2;
    EXPECT_EQ(labels(0.0, 40.0), (std::vector<std::string>{"0.00", "10.00", "20.00", "30.00", "40.00"}));
    options.decimals.reset();
    options.compact = true;
    EXPECT_EQ(labels(0.0, 40000.0), (std::vector<std::string>{"0", "10K", "20K", "30K", "40K"}));
    EXPECT_EQ(labels(1.0e6, 1.4e6), (std::vector<std::string>{"1M", "1.1M", "1.2M", "1.3M", "1.4M"}));
    EXPECT_EQ(labels(-2.0e9, 3.5e9).back(), "3B");
    EXPECT_EQ(labels(0.0, 800.0).back(), "800");

    struct Case {
        double value;
        int decimals;
        bool compact;
        const char* text;
    };
    const Case cases[] = {
        {-0.0001, 2, false, "0.00"}, {-0.0, 0, true, "0"},       {-4e-7, 3, true, "0.000"},
        {3.5e9, 0, true, "3.5B"},    {-1250.0, 0, true, "-1.25K"}, {2.0e12, 0, true, "2T"},
        {999.6, 0, true, "1K"},      {40000.0, 0, false, "40000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValueTicks::format(c.value, c.decimals, c.compact), c.text) << c.value;
    }
    // A readout at a glance: two decimals of its unit, empty where the value reads as it is.
    const std::pair<double, const char*> readouts[] = {
        {4004630.797, "4.00M"}, {999995.0, "1.00M"}, {999994.0, "999.99K"}, {12345.0, "12.35K"},
        {-2.5e9, "-2.50B"},     {999.0, ""},         {std::nan(""), ""},
    };
    for (const auto& [value, text] : readouts) {
        EXPECT_EQ(ValueTicks::compactReadout(value), text) << value;
    }
}

TEST(ValueTicks, StepsTooFineForDecimalsReadInPowersOfTen) {
    ValueTickOptions options;
    options.targetTicks = 5;
    options.maxTicks = 8;
    std::vector<std::string> labels;
    for (const AxisTick& tick : ValueTicks::ticks(-2.1e-30, 2.1e-30, options)) {
        labels.push_back(tick.label);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"-2e-30", "-1e-30", "0", "1e-30", "2e-30"}));
}

TEST(ValueTicks, LogScaleTicksAreOneTwoFivePerDecadeOrRoundWithinADecade) {
    ValueTickOptions options;
    options.targetTicks = 8;
    options.maxTicks = 12;
    options.log = true;
    const auto values = [&](double lo, double hi) {
        std::vector<std::string> out;
        for (const AxisTick& tick : ValueTicks::ticks(lo, hi, options)) {
            EXPECT_NEAR(std::pow(10.0, tick.position), std::stod(tick.label), 1e-9 * std::stod(tick.label));
            out.push_back(tick.label);
        }
        return out;
    };
    // 1 to 1000: three decades of 1, 2, 5.
    EXPECT_EQ(values(0.0, 3.0), (std::vector<std::string>{"1", "2", "5", "10", "20", "50", "100", "200", "500",
                                                           "1000"}));
    // 0.01 to 100: 1-2-5 would be 13 ticks, so powers of ten.
    EXPECT_EQ(values(-2.0, 2.0), (std::vector<std::string>{"0.01", "0.1", "1", "10", "100"}));
    // Thirty decades: every fifth power, the far ones written as powers of ten.
    EXPECT_EQ(values(-10.0, 20.0), (std::vector<std::string>{"1e-10", "0.00001", "1", "100000", "1e10", "1e15",
                                                             "1e20"}));
    // Any number of decades, from wherever the view starts: the ticks reach across all of
    // them, never more than allowed.
    for (const auto& [lo, hi] : {std::pair{-0.3, 15.7}, {-1.5, 28.2}, {-30.0, 29.0}, {-45.2, 38.5}}) {
        const std::vector<AxisTick> ticks = ValueTicks::ticks(lo, hi, options);
        ASSERT_GE(ticks.size(), 3u) << lo << " to " << hi;
        EXPECT_LE(ticks.size(), 12u) << lo << " to " << hi;
        const double step = ticks[1].position - ticks[0].position;
        EXPECT_LT(ticks.front().position - lo, step + 1e-9) << lo << " to " << hi;
        EXPECT_LT(hi - ticks.back().position, step + 1e-9) << lo << " to " << hi;
    }
    // Less than a decade (80 to 160): round steps of the values.
    EXPECT_EQ(values(std::log10(80.0), std::log10(160.0)),
              (std::vector<std::string>{"80", "90", "100", "110", "120", "130", "140", "150", "160"}));
}

// Glyphs of 7 pixels width with an advance of 8 for the digits, a few more, and a mark ('^')
// the shaper raises 5 pixels over the glyph before it without advancing; other bytes have none.
struct FakeFont final : GlyphSource {
    FakeFont() {
        for (char c = '0'; c <= '9'; ++c) {
            glyphs[c] = {Glyph{{7, 10}, {1, 10}, {(c - '0') * 7, 0}}, 8};
        }
        glyphs['.'] = {Glyph{{2, 2}, {1, 2}, {70, 0}}, 4};
        glyphs['g'] = {Glyph{{6, 12}, {0, 8}, {72, 0}}, 7};  // descender
        glyphs['^'] = {Glyph{{3, 3}, {0, 12}, {80, 0}}, 0};
    }
    ShapedText shape(const std::string& text) override {
        ShapedText shaped;
        int pen = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto it = glyphs.find(text[i]);
            if (it == glyphs.end()) {
                continue;
            }
            const bool mark = text[i] == '^';
            shaped.glyphs.push_back({&it->second.first, mark ? pen - 8 : pen, mark ? 5 : 0, i});
            shaped.clusterStarts.push_back(i);
            pen += it->second.second;
        }
        shaped.advance = pen;
        return shaped;
    }
    int digitHeight() const override { return 10; }
    std::map<char, std::pair<Glyph, int>> glyphs;  // and advances
};

// Corner (left, bottom) of the n-th glyph quad.
std::pair<float, float> corner(const std::vector<float>& v, int n) { return {v[n * 30], v[n * 30 + 1]}; }

TEST(TickLabelLayout, XLabelsAreCentredUnderTheirTickAndHangBelowTheAnchor) {
    FakeFont font;
    int written = 0;
    const std::vector<float> v = AxisTickLabels::layoutLabels({"12"}, font, true, true, written);
    ASSERT_EQ(written, 2);
    ASSERT_EQ(v.size(), 60u);
    // Ink from 1 to 8 + 1 + 7 = 16: its middle (8, to a whole pixel) under the tick.
    EXPECT_FLOAT_EQ(corner(v, 0).first, -7.0f);
    EXPECT_FLOAT_EQ(corner(v, 1).first, 1.0f);
    // Baseline one digit height below the anchor: a digit's top touches it.
    EXPECT_FLOAT_EQ(corner(v, 0).second, 10.0f - (10.0f + 10.0f));
    EXPECT_FLOAT_EQ(corner(v, 0).second + 10.0f, 0.0f);
    // Quads carry their label index and the glyph's place in the atlas, in texels.
    EXPECT_FLOAT_EQ(v[2], 0.0f);
    EXPECT_FLOAT_EQ(v[3], 7.0f + 0.5f);
    EXPECT_FLOAT_EQ(v[4], 10.0f);
}

TEST(TickLabelLayout, YLabelsEndOrStartTheirInkAtTheAnchorAndAreCentredOnTheTick) {
    FakeFont font;
    int written = 0;
    const std::vector<float> left = AxisTickLabels::layoutLabels({"", "1.5"}, font, false, false, written);
    ASSERT_EQ(written, 3);
    // Label 1's ink ends at 12 + 1 + 7 = 20; on a left-hand axis that is the anchor.
    EXPECT_FLOAT_EQ(corner(left, 0).first, 1.0f - 20.0f);
    EXPECT_FLOAT_EQ(left[2], 1.0f);  // the empty label 0 wrote nothing
    EXPECT_FLOAT_EQ(corner(left, 2).first, -7.0f);
    // Digits centred on the tick: baseline half a digit height below it.
    EXPECT_FLOAT_EQ(corner(left, 0).second, -5.0f);

    const std::vector<float> right = AxisTickLabels::layoutLabels({"1.5"}, font, false, true, written);
    EXPECT_FLOAT_EQ(corner(right, 0).first, 1.0f);
}

TEST(TickLabelLayout, GlyphsStandWhereTheShaperPlacesThem) {
    FakeFont font;
    int written = 0;
    // The mark over the 2 is raised by the shaper: 5 above the baseline plus its bearing.
    const std::vector<float> v = AxisTickLabels::layoutLabels({"12^"}, font, false, true, written);
    ASSERT_EQ(written, 3);
    EXPECT_FLOAT_EQ(corner(v, 2).first, 8.0f);
    EXPECT_FLOAT_EQ(corner(v, 2).second - corner(v, 1).second, 5.0f + (12.0f - 3.0f));
}

TEST(LegendLayout, BoxSizeFromTheWidestLabelAndTheTallestGlyph) {
    const LegendSettings defaults;
    EXPECT_FLOAT_EQ(Legend::boxSize(defaults, 40.0f, 12.0f, 1).x, 82.0f);
    EXPECT_FLOAT_EQ(Legend::boxSize(defaults, 40.0f, 12.0f, 2).y, 5.0f + 4.0f + 24.0f);
    EXPECT_FLOAT_EQ(Legend::boxSize(defaults, 40.0f, 12.0f, 1).y, 4.0f + 12.0f);

    FakeFont font;
    int written = 0;
    glm::vec2 extent;
    const std::vector<float> v = Legend::layoutLabels({"12", "1g", "\xe2"}, font, written, extent);
    EXPECT_EQ(written, 4);
    EXPECT_FLOAT_EQ(extent.x, 16.0f);  // sum of advances of the widest label
    EXPECT_FLOAT_EQ(extent.y, 12.0f);  // the descender glyph is the tallest
    // The baseline lies one digit height below the line's anchor.
    EXPECT_FLOAT_EQ(corner(v, 0).second, -(10.0f - 10.0f) - 10.0f);
    EXPECT_FLOAT_EQ(v[30 * 2 + 2], 1.0f);  // third quad belongs to label 1
}

}  // namespace
