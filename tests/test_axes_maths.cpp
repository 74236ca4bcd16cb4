// Tick search, label layout and legend box sizes: the maths behind the axes and legend,
// without a GL context (glyph metrics are made up here).
#include "charts/axes/AxesObject.h"
#include "charts/axes/AxisTickLabels.h"
#include "charts/axes/Legend.h"

#include <gtest/gtest.h>

namespace {

TEST(TickFinder, WorkedExampleKeepsTheEarlierCandidateOnATie) {
    // Steps 1 and 2 both score 1; the earlier multiplier wins.
    const TickRange r = AxesObject::tickFinder(0.0, 10.0, 5, 1, 10);
    ASSERT_FALSE(r.failed);
    EXPECT_DOUBLE_EQ(r.step, 1.0);
    EXPECT_DOUBLE_EQ(r.lowest, 0.0);
    EXPECT_DOUBLE_EQ(r.highest, 10.0);
    EXPECT_DOUBLE_EQ(r.score, 1.0);
    EXPECT_EQ(r.numTicks, 5);
}

TEST(TickFinder, LimitsAndScoresDecide) {
    struct Case {
        double dmin, dmax;
        int numTicks, minTicks, maxTicks;
        double step, lowest, highest;
    };
    const Case cases[] = {
        // Only 5 ticks allowed at most: step 2 is the first candidate inside the limits.
        {0.0, 10.0, 5, 1, 5, 2.0, 0.0, 10.0},
        // A typical price range with the default y limits (6 to 12 ticks, 12 wanted).
        {96.0, 123.0, 12, 6, 12, 3.0, 96.0, 129.0},
        // Small values: the magnitude follows the range.
        {0.2, 0.7, 6, 4, 8, 0.1, 0.2, 0.7},
        // Negative ranges floor towards minus infinity.
        {-7.0, 3.0, 6, 4, 12, 1.0, -7.0, 3.0},
    };
    for (const Case& c : cases) {
        const TickRange r = AxesObject::tickFinder(c.dmin, c.dmax, c.numTicks, c.minTicks, c.maxTicks);
        ASSERT_FALSE(r.failed) << c.dmin << " " << c.dmax;
        EXPECT_NEAR(r.step, c.step, 1e-12) << c.dmin << " " << c.dmax;
        EXPECT_NEAR(r.lowest, c.lowest, 1e-9) << c.dmin << " " << c.dmax;
        EXPECT_NEAR(r.highest, c.highest, 1e-9) << c.dmin << " " << c.dmax;
        EXPECT_LE(r.lowest, c.dmin);
        EXPECT_GE(r.highest, c.dmax);
    }
}

TEST(TickFinder, ReportsFailureAndInvalidInput) {
    // Between 40 and 50 ticks over a range of 10 with 3 wanted: no multiplier fits.
    EXPECT_TRUE(AxesObject::tickFinder(0.0, 10.0, 3, 40, 50).failed);

    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(AxesObject::tickFinder(5.0, 5.0, 8, 6, 12).failed);
    EXPECT_TRUE(AxesObject::tickFinder(0.0, 1.0, 1, 6, 12).failed);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("CRITCAL ERROR: Invalid input: dmax must be greater than dmin, and numTicks must be > 1"),
              std::string::npos);
}

// Glyphs of 7 pixels width with an advance of 8 for the digits, nothing else.
struct FakeFont {
    FakeFont() {
        for (char c = '0'; c <= '9'; ++c) {
            characters[c] = Character{1, {7, 10}, {1, 10}, 8 << 6, (c - '0') * 7};
        }
        characters['.'] = Character{1, {2, 2}, {1, 2}, 4 << 6, 70};
        characters['g'] = Character{1, {6, 12}, {0, 8}, 7 << 6, 72};  // descender
    }
    GlyphMetrics metrics() const { return {characters, 78, 12, 10}; }
    std::map<char, Character> characters;
};

// Corner (left, bottom) of the n-th glyph quad.
std::pair<float, float> corner(const std::vector<float>& v, int n) { return {v[n * 30], v[n * 30 + 1]}; }

TEST(TickLabelLayout, XLabelsAreCentredUnderTheirTickAndHangBelowTheAnchor) {
    const FakeFont font;
    int written = 0;
    const std::vector<float> v = AxisTickLabels::layoutLabels({"12"}, font.metrics(), true, true, written);
    ASSERT_EQ(written, 2);
    ASSERT_EQ(v.size(), 60u);
    // Width 7 + 7 = 14; first quad at 0 + bearing 1 - 7, second at 8 + 1 - 7.
    EXPECT_FLOAT_EQ(corner(v, 0).first, -6.0f);
    EXPECT_FLOAT_EQ(corner(v, 1).first, 2.0f);
    // Baseline one digit height below the anchor: a digit's top touches it.
    EXPECT_FLOAT_EQ(corner(v, 0).second, 10.0f - (10.0f + 10.0f));
    EXPECT_FLOAT_EQ(corner(v, 0).second + 10.0f, 0.0f);
    // Quads carry their label index and the glyph's place in the atlas.
    EXPECT_FLOAT_EQ(v[2], 0.0f);
    EXPECT_FLOAT_EQ(v[3], (7.0f + 0.5f) / 78.0f);
    EXPECT_FLOAT_EQ(v[4], 10.0f / 12.0f);
}

TEST(TickLabelLayout, YLabelsEndOrStartAtTheAnchorAndAreCentredOnTheTick) {
    const FakeFont font;
    int written = 0;
    const std::vector<float> left = AxisTickLabels::layoutLabels({"", "1.5"}, font.metrics(), false, false, written);
    ASSERT_EQ(written, 3);
    // Label 1 is 7 + 2 + 7 = 16 wide; on a left-hand axis it ends at the anchor.
    EXPECT_FLOAT_EQ(corner(left, 0).first, 1.0f - 16.0f);
    EXPECT_FLOAT_EQ(left[2], 1.0f);  // the empty label 0 wrote nothing
    // Pens advance by the glyph advances while the width sums bitmap widths: '5' at 12 + 1 - 16.
    EXPECT_FLOAT_EQ(corner(left, 2).first, -3.0f);
    // Digits centred on the tick: baseline half a digit height below it.
    EXPECT_FLOAT_EQ(corner(left, 0).second, -5.0f);

    const std::vector<float> right = AxisTickLabels::layoutLabels({"1.5"}, font.metrics(), false, true, written);
    EXPECT_FLOAT_EQ(corner(right, 0).first, 1.0f);
}

TEST(TickLabelLayout, BytesWithoutAGlyphAreSkippedAndNotCounted) {
    const FakeFont font;
    int written = 0;
    const std::vector<float> v =
        AxisTickLabels::layoutLabels({"1\xc3\xa9" "2", "\xff"}, font.metrics(), true, true, written);
    EXPECT_EQ(written, 2);
    EXPECT_EQ(v.size(), 2u * 30u);
}

TEST(LegendLayout, BoxSizeFromTheWidestLabelAndTheTallestGlyph) {
    const LegendSettings defaults;
    EXPECT_FLOAT_EQ(Legend::boxSize(defaults, 40.0f, 12.0f, 1).x, 82.0f);
    EXPECT_FLOAT_EQ(Legend::boxSize(defaults, 40.0f, 12.0f, 2).y, 5.0f + 4.0f + 24.0f);
    EXPECT_FLOAT_EQ(Legend::boxSize(defaults, 40.0f, 12.0f, 1).y, 4.0f + 12.0f);

    const FakeFont font;
    int written = 0;
    glm::vec2 extent;
    const std::vector<float> v = Legend::layoutLabels({"12", "1g", "\xe2"}, font.metrics(), written, extent);
    EXPECT_EQ(written, 4);
    EXPECT_FLOAT_EQ(extent.x, 16.0f);  // sum of advances of the widest label
    EXPECT_FLOAT_EQ(extent.y, 12.0f);  // the descender glyph is the tallest
    // The baseline lies one digit height below the line's anchor.
    EXPECT_FLOAT_EQ(corner(v, 0).second, -(10.0f - 10.0f) - 10.0f);
    EXPECT_FLOAT_EQ(v[30 * 2 + 2], 1.0f);  // third quad belongs to label 1
}

}  // namespace
