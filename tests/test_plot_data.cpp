// Joint minimum and maximum of a subplot's plots, the visible y range and the line's hover
// value. No GL needed: the renderers are stand-ins around real data objects.
#include "FakePlots.h"
#include "ThrownMessage.h"

#include "charts/plots/AggregateLevels.h"
#include "charts/plots/BarPlot.h"
#include "charts/plots/CandlestickPlot.h"
#include "charts/plots/LineEnvelope.h"
#include "scene/JointPlotData.h"
#include "widgets/EglContext.h"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <limits>
#include <numeric>
#include <optional>
#include <random>

using namespace kestrel;

namespace {

// The tests fill plain vectors, wrap them in fake plots or real data objects, and check what those
// report. Most go through JointPlotData: plots are added, then the joint range over a view of
// datapoint indices is compared with values worked out by hand or by a scan. Others ask line,
// candle, bar and scatter data directly for their hover value. The last ones keep AggregateLevels
// up to date step by step and compare them with levels built afresh. The data objects read the
// caller's arrays in place, so each vector is declared before the object that views it and
// outlives it.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The joint lowest and highest value at each datapoint.
std::vector<std::pair<double, double>> perDatapoint(const JointPlotData& data) {
    // A view from i to i holds exactly datapoint i, so each query isolates one datapoint. A
    // datapoint where no plot has a number would appear here as {0, 0}, the same as a real zero.
    std::vector<std::pair<double, double>> ranges;
    for (int i = 0; i < data.getNumDatapoints(); ++i) {
        ranges.push_back(data.getMinMaxInViewRange(i, i));
    }
    return ranges;
}

TEST(JointPlotData, OnePlotReadsItsOwnValues) {
    // Not const, because the test later overwrites an element behind the plot's back.
    std::vector<float> y{3, 1, 2};
    JointPlotData data;
    data.addPlot(std::make_unique<FakeLinePlot>(y));
    EXPECT_DOUBLE_EQ(data.getDataMinY(), 1.0);
    EXPECT_DOUBLE_EQ(data.getDataMaxY(), 3.0);
    EXPECT_EQ(data.getNumDatapoints(), 3);
    // Nothing is copied: a value the host changes is what a query of it finds.
    y[1] = 7.0f;
    // Index 1 held 1 when the plot was added, so a copy taken at that time would give {1, 1} here.
    EXPECT_EQ(data.getMinMaxInViewRange(1.0, 1.0), (std::pair<double, double>{7.0, 7.0}));
}

TEST(JointPlotData, EmptyAndFourPointExtents) {
    JointPlotData data;
    EXPECT_EQ(data.getNumDatapoints(), 0);
    // With no plots the extents and the range fall back to 0 instead of NaN or infinity, so a
    // caller always gets finite numbers from an empty subplot.
    EXPECT_DOUBLE_EQ(data.getDataMaxX(), 0.0);
    EXPECT_EQ(data.getMinMaxInViewRange(0.0, 1.0), (std::pair<double, double>{0.0, 0.0}));

    const std::vector<float> y{1, 2, 3, 4};
    data.addPlot(std::make_unique<FakeLinePlot>(y));
    // The largest x is the last index, not the count: four datapoints sit at 0, 1, 2 and 3.
    EXPECT_DOUBLE_EQ(data.getDataMaxX(), 3.0);
    EXPECT_DOUBLE_EQ(data.getDataMinX(), 0.0);
}

TEST(JointPlotData, LineAndCandlesCombinePerDatapoint) {
    const std::vector<float> line{5, 1, 9};
    const std::vector<float> low{4, 2, 3};
    const std::vector<float> high{6, 3, 8};
    JointPlotData data;
    data.addPlot(std::make_unique<FakeLinePlot>(line));
    data.addPlot(std::make_unique<FakeCandlePlot>(low, high));
    // Each datapoint exercises another way to combine: the line's 5 lies inside the candle 4 to 6,
    // its 1 lies below the low of 2, and its 9 lies above the high of 8.
    EXPECT_EQ(perDatapoint(data), (std::vector<std::pair<double, double>>{{4, 6}, {1, 3}, {3, 9}}));
    EXPECT_DOUBLE_EQ(data.getDataMinY(), 1.0);
    EXPECT_DOUBLE_EQ(data.getDataMaxY(), 9.0);
}

TEST(JointPlotData, NaNNeverReplacesANumberButIsReplacedByOne) {
    const std::vector<float> withNaN{1, 2, kNaN, 4};
    const std::vector<float> plain{2, 2, 7, 2};

    // Both orders are needed. Here the NaN is met first and the later 7 has to replace it,
    // although comparing anything with NaN is false and a bare less-than would keep the NaN.
    JointPlotData nanFirst;
    nanFirst.addPlot(std::make_unique<FakeLinePlot>(withNaN));
    nanFirst.addPlot(std::make_unique<FakeLinePlot>(plain));
    EXPECT_EQ(nanFirst.getMinMaxInViewRange(2.0, 2.0), (std::pair<double, double>{7.0, 7.0}));

    // In this order the 7 is already there when the NaN arrives, and it has to stay.
    JointPlotData nanLater;
    nanLater.addPlot(std::make_unique<FakeLinePlot>(plain));
    nanLater.addPlot(std::make_unique<FakeLinePlot>(withNaN));
    EXPECT_EQ(nanLater.getMinMaxInViewRange(2.0, 2.0), (std::pair<double, double>{7.0, 7.0}));
    // Datapoint 0 has a number in both plots, 2 and 1, so a NaN elsewhere in a series does not
    // stop the ordinary joining.
    EXPECT_EQ(nanLater.getMinMaxInViewRange(0.0, 0.0), (std::pair<double, double>{1.0, 2.0}));
}

TEST(JointPlotData, LeadingNaNDoesNotHideTheRange) {
    // A moving average starts with NaN until its window is full.
    const std::vector<float> average{kNaN, kNaN, 3, 1, 2};
    JointPlotData data;
    data.addPlot(std::make_unique<FakeLinePlot>(average));
    EXPECT_DOUBLE_EQ(data.getDataMinY(), 1.0);
    EXPECT_DOUBLE_EQ(data.getDataMaxY(), 3.0);
    // The view reaches past the last index, 4, and is cut there; the two NaN at the start are
    // skipped rather than ending the search.
    EXPECT_EQ(data.getMinMaxInViewRange(0.0, 5.0), (std::pair<double, double>{1.0, 3.0}));
    // A view that holds nothing but NaN gives the same {0, 0} as one without datapoints.
    EXPECT_EQ(data.getMinMaxInViewRange(0.0, 1.0), (std::pair<double, double>{0.0, 0.0}));
}

TEST(JointPlotData, VisibleRangeHoldsBothEdgesAndIsClipped) {
    const std::vector<float> y{5, 1, 9, 4, 7, 3, 8, 2, 6, 0};
    JointPlotData data;
    data.addPlot(std::make_unique<FakeLinePlot>(y));
    struct Case {
        // A fractional left edge is taken down to the datapoint before it, as 4.5 becomes 4. The
        // right edges that fall within the data are whole numbers here, so these cases do not
        // settle how a fractional one is treated.
        double xMin, xMax;
        std::pair<double, double> expected;
    };
    const Case cases[] = {
        {2.0, 5.0, {3, 9}},    // datapoints 2 to 5: the one at the right edge counts
        {4.5, 5.0, {3, 7}},    // datapoints 4 and 5: the one left of the view's edge too
        {-30.0, 2.0, {1, 9}},  // starts at datapoint 0
        {7.5, 90.0, {0, 6}},   // datapoints 7 to 9: stops at the last one
        {5.0, 5.0, {3, 3}},    // one datapoint
        {6.0, 2.0, {0, 0}},    // reversed
        {15.0, 25.0, {0, 0}},  // right of the data
    };
    for (const Case& c : cases) {
        // The view is added to the failure message because the cases share one loop and the line
        // number alone would not tell them apart.
        EXPECT_EQ(data.getMinMaxInViewRange(c.xMin, c.xMax), c.expected) << c.xMin << " " << c.xMax;
    }
}

TEST(JointPlotData, DrawsInTheOrderAdded) {
    const std::vector<float> y{1, 2};
    std::vector<std::string> log;
    CameraRig rig;
    JointPlotData& data = rig.data;
    data.addPlot(std::make_unique<FakeLinePlot>(y, &log, "A"));
    data.addPlot(std::make_unique<FakeLinePlot>(y, &log, "B"));
    data.addPlot(std::make_unique<FakeLinePlot>(y, &log, "C"));
    data.draw(FrameContext{});
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C"}));
}

// A plot family of its own: the joint data knows it only through the base class.
class OtherFamilyPlot : public BasePlot {
public:
    explicit OtherFamilyPlot(const std::vector<float>& y) : m_line(y) {}
    const char* kindName() const override { return "Other"; }
    PlotKind kind() const override { return m_line.kind(); }
    PlotSettings settings() const override { return m_line.settings(); }
    std::unique_ptr<BasePlot> restyled(ContextResources& resources, const PlotSettings& settings) const override {
        return m_line.restyled(resources, settings);
    }
    const std::string& givenName() const override { return m_line.givenName(); }
    const PriceFormat& priceFormat() const override { return m_line.priceFormat(); }
    void draw(const FrameContext&) override {}
    const BasePlotData& getPlotData() const override { return m_line.getPlotData(); }
    std::pair<glm::vec4, glm::vec4> legendColors() const override { return {{0, 0, 1, 1}, {0, 1, 0, 1}}; }
    void updateSeries(const std::vector<const float*>& arrays, std::size_t count, std::size_t from) override {
        m_line.updateSeries(arrays, count, from);
    }

private:
    FakeLinePlot m_line;
};

TEST(JointPlotData, AnyPlotFamilyJoinsThroughTheBaseClass) {
    const std::vector<float> first{1, 2, 3};
    const std::vector<float> other{0, 5, 2};
    JointPlotData data;
    data.addPlot(std::make_unique<FakeLinePlot>(first));
    data.addPlot(std::make_unique<OtherFamilyPlot>(other));
    // At datapoint 0 the other family supplies the minimum (0 against 1), and at datapoint 1 the
    // maximum (5 against 2), so its values count on both sides.
    EXPECT_EQ(perDatapoint(data), (std::vector<std::pair<double, double>>{{0, 1}, {2, 5}, {2, 3}}));
    EXPECT_DOUBLE_EQ(data.getDataMaxY(), 5.0);
    EXPECT_EQ(data.plots().back()->legendColors().second, glm::vec4(0, 1, 0, 1));
}

TEST(JointPlotData, AMismatchedDatapointCountThrowsAndKeepsThePlots) {
    const std::vector<float> hundred(100, 1.0f);
    const std::vector<float> ninetyNine(99, 1.0f);
    JointPlotData data;
    data.addPlot(std::make_unique<FakeLinePlot>(hundred));
    // The message names the newcomer's count first and the count already present second. The new
    // plot is built inside the lambda, so it is gone once the throw has been caught.
    EXPECT_EQ(messageOf<std::logic_error>([&] { data.addPlot(std::make_unique<FakeLinePlot>(ninetyNine)); }),
              "A plot of 99 datapoints joined plots of 100.");
    // The refused plot must not stay in the list, or the plots would no longer share one datapoint
    // count.
    EXPECT_EQ(data.plots().size(), 1u);
}

// A line reads the value of the datapoint whose column holds the cursor, never a value
// between datapoints; beyond the data's columns and in a gap it reads nothing.
TEST(LineData, ReadsTheDatapointWhoseColumnHoldsTheCursor) {
    const std::vector<float> y{0, 10, 20, 30, 50, kNaN};
    const LineData data({y.data(), y.size()});
    const struct {
        int index;
        double x;
        std::optional<double> read;
    } cases[] = {
        {3, 3.0, 30.0}, {3, 3.4, 30.0},  {4, 3.6, 50.0},        {0, -0.5, 0.0},        {4, 4.49, 50.0},
        {5, 5.0, std::nullopt},         {0, -0.6, std::nullopt}, {5, 5.6, std::nullopt}, {2, std::nan(""), std::nullopt},
    };
    for (const auto& c : cases) {
        const HoverValue value = data.getDataUnderMouse(c.index, 0.0, 0.0, true, c.x);
        ASSERT_EQ(value.has_value(), c.read.has_value()) << c.x;
        if (c.read) {
            EXPECT_DOUBLE_EQ(std::get<double>(*value), *c.read) << c.x;
        }
    }
}

TEST(LineData, ToleranceDecidesUnlessAlwaysReturning) {
    const std::vector<float> y{0, 10, 20};
    const LineData data({y.data(), y.size()});
    const double x = 1.0;  // datapoint 1
    EXPECT_TRUE(data.getDataUnderMouse(1, 10.5, 1.0, false, x).has_value());
    EXPECT_FALSE(data.getDataUnderMouse(1, 11.5, 1.0, false, x).has_value());
    EXPECT_TRUE(data.getDataUnderMouse(1, 11.5, 1.0, true, x).has_value());
}

}  // namespace

#include "charts/plots/BarData.h"
#include "charts/plots/CandlestickData.h"
#include "charts/plots/ScatterplotData.h"

namespace {

TEST(CandlestickData, HoverFindsTheCandleBetweenLowAndHigh) {
    const std::vector<float> open{10, 12}, high{15, 13}, low{9, 8}, close{14, 9};
    // The series hold pointers into the four vectors together with their length, so the vectors
    // must not be resized while the data object is in use.
    const CandlestickData data(OhlcSeries{{open.data(), 2}, {high.data(), 2}, {low.data(), 2}, {close.data(), 2}});
    EXPECT_EQ(data.rangeAt(1).low, 8.0f);
    EXPECT_EQ(data.rangeAt(1).high, 13.0f);
    EXPECT_EQ(data.m_numDatapoints, 2);

    // Candle 0 runs from 9 to 15, and the tolerance of 0.5 widens that to 8.5 to 15.5, so 15.4 is
    // a hit.
    const HoverValue inside = data.getDataUnderMouse(0, 15.4, 0.5, false, std::nullopt);
    ASSERT_TRUE(inside.has_value());
    const OhlcValues v = std::get<OhlcValues>(*inside);
    EXPECT_EQ((std::vector<float>{v.open, v.high, v.low, v.close}), (std::vector<float>{10, 15, 9, 14}));
    // The widened band leaves out its own ends: exactly 15.5 and exactly 8.5 both miss.
    EXPECT_FALSE(data.getDataUnderMouse(0, 15.5, 0.5, false, std::nullopt).has_value());
    EXPECT_FALSE(data.getDataUnderMouse(0, 8.5, 0.5, false, std::nullopt).has_value());
    EXPECT_TRUE(data.getDataUnderMouse(0, 100.0, 0.5, true, std::nullopt).has_value());
    // The x passed is 0.0 but the close of candle 1 comes back, 9 and not 14, so a candle is
    // picked by index.
    EXPECT_FLOAT_EQ(std::get<OhlcValues>(*data.getDataUnderMouse(1, 9.0, 0.1, false, 0.0)).close, 9.0f);
}

TEST(BarData, BaseValueIsTheMinimumAndHoverCoversTheBar) {
    const std::vector<float> y{5, 2, kNaN};
    const auto ranges = [](const BarData& bars) {
        std::vector<std::pair<float, float>> spans;
        for (std::size_t i = 0; i < 2; ++i) {
            spans.emplace_back(bars.rangeAt(i).low, bars.rangeAt(i).high);
        }
        return spans;
    };
    const BarData plain({y.data(), y.size()}, std::nullopt);
    EXPECT_EQ(ranges(plain), (std::vector<std::pair<float, float>>{{0, 5}, {0, 2}}));
    // A bar without a value spans nothing.
    EXPECT_TRUE(plain.rangeAt(2).empty());

    const BarData based({y.data(), y.size()}, 10.0f);
    // Bars below their base span from their value up to the base.
    EXPECT_EQ(ranges(based), (std::vector<std::pair<float, float>>{{5, 10}, {2, 10}}));
    // A bar answers the popup over the span it covers, from its base to its value, whichever
    // side of the base it stands on.
    const std::vector<float> signedBars{5, -3};
    const BarData zeroBased({signedBars.data(), signedBars.size()}, std::nullopt);
    const struct {
        const BarData& bars;
        int index;
        double y;
        bool answers;
    } hovers[] = {
        {based, 0, 5.0, true},   {based, 0, 9.95, true}, {based, 0, 10.05, true}, {based, 0, 10.2, false},
        {based, 0, 4.95, true},  {based, 0, 4.8, false}, {based, 0, 0.0, false},  {zeroBased, 1, -2.9, true},
        {zeroBased, 1, 0.05, true}, {zeroBased, 1, -3.2, false}, {zeroBased, 1, 1.0, false},
        {zeroBased, 0, 4.9, true}, {zeroBased, 0, -0.2, false},
    };
    for (const auto& h : hovers) {
        EXPECT_EQ(h.bars.getDataUnderMouse(h.index, h.y, 0.1, false, std::nullopt).has_value(), h.answers)
            << "bar " << h.index << " at y " << h.y;
    }
    EXPECT_DOUBLE_EQ(std::get<double>(*based.getDataUnderMouse(1, 50, 0.1, true, std::nullopt)), 2.0);
}

TEST(ScatterplotData, LabelsBecomeIndicesAndHoverReportsTheFirstPoint) {
    const std::vector<std::string> labels{"a", "b", "c", "b"};
    SharedXData xData;
    // The labels have to be handed over first, since scatterIndices looks each x up among them.
    xData.handleNewXDataVector(std::cref(labels));
    const std::vector<std::string> x{"b", "a", "b"};
    const std::vector<float> y{7, 1, 9};
    const ScatterplotData data(xData.scatterIndices(std::cref(x)), {y.data(), y.size()});
    // The label "b" stands at positions 1 and 3, and a repeated label resolves to its last
    // position, which is why both points land on 3.
    EXPECT_EQ((std::vector<int>(data.xIndices().data, data.xIndices().data + 3)), (std::vector<int>{3, 0, 3}));

    EXPECT_DOUBLE_EQ(std::get<double>(*data.getDataUnderMouse(3, 7.0, 0.5, false, std::nullopt)), 7.0);
    // Only the first point at an index is examined.
    EXPECT_FALSE(data.getDataUnderMouse(3, 9.0, 0.5, false, std::nullopt).has_value());
    // No point has index 2, so there is nothing to report even when a value is always wanted.
    EXPECT_FALSE(data.getDataUnderMouse(2, 7.0, 0.5, true, std::nullopt).has_value());
    EXPECT_TRUE(data.getDataUnderMouse(0, 50.0, 0.5, true, std::nullopt).has_value());

    const std::vector<std::string> missing{"z"};
    // An x that is not among the labels throws rather than being dropped, which would shift the
    // points against their y values.
    EXPECT_THROW(xData.scatterIndices(std::cref(missing)), std::invalid_argument);
}

}  // namespace

#include <random>

namespace {

// The fitted range equals a scan of the datapoints in view, whatever the size, the view
// and the NaN runs.
TEST(JointPlotData, VisibleRangeEqualsAScan) {
    // The fixed seed repeats the same data and views on each run with a given standard library, so
    // a failure can be reproduced.
    std::mt19937 rng(11);
    std::normal_distribution<float> value(0.0f, 100.0f);
    for (const std::size_t n : {1u, 2u, 7u, 8u, 9u, 64u, 65u, 1000u, 4099u, 100000u}) {
        std::vector<float> lows(n);
        std::vector<float> highs(n);
        for (std::size_t i = 0; i < n; ++i) {
            lows[i] = value(rng);
            // Adding an absolute value keeps each high at or above its low, as a candle requires.
            highs[i] = lows[i] + std::abs(value(rng));
        }
        // Runs of NaN, one of them longer than a block.
        for (std::size_t i = n / 3; i < std::min(n, n / 3 + 70); ++i) {
            // Low and high become NaN together, so testing one of them later is enough. For n =
            // 1000 the run covers 333 to 402; for n = 1 and n = 2 it covers the whole series, and
            // each view then expects {0, 0}.
            lows[i] = highs[i] = kNaN;
        }
        JointPlotData data;
        data.addPlot(std::make_unique<FakeCandlePlot>(lows, highs));
        std::uniform_int_distribution<std::size_t> index(0, n - 1);
        for (int view = 0; view < 200; ++view) {
            std::size_t a = index(rng);
            std::size_t b = index(rng);
            if (a > b) {
                std::swap(a, b);
            }
            // NaN stands for "nothing found yet", so the first number met replaces it and a view
            // without numbers leaves it in place.
            double lo = kNaN;
            double hi = kNaN;
            // The scan includes b, because the range under test counts the datapoint at the right
            // edge.
            for (std::size_t i = a; i <= b; ++i) {
                // The condition groups as (no minimum yet or a smaller low) before the question
                // mark. Lows of NaN, 4, NaN, 2 take lo through NaN, 4, 4, 2. The next line mirrors
                // this for the highs.
                lo = std::isnan(lo) || lows[i] < lo ? (std::isnan(lows[i]) ? lo : lows[i]) : lo;
                hi = std::isnan(hi) || highs[i] > hi ? (std::isnan(highs[i]) ? hi : highs[i]) : hi;
            }
            const std::pair<double, double> expected =
                std::isnan(lo) ? std::pair<double, double>{0.0, 0.0} : std::pair<double, double>{lo, hi};
            EXPECT_EQ(data.getMinMaxInViewRange(static_cast<double>(a), static_cast<double>(b)), expected) << n << ": " << a << " to " << b;
        }
    }
}

// Aggregates of whole numbers: the sum of a run (exact in float), and its first and last
// datapoint, so a run merged from the wrong children or in the wrong order shows.
struct SumRun {
    float sum = 0.0f;
    float first = 0.0f;
    float last = 0.0f;
    // Exact comparison works because the sums are whole numbers: digits up to 9 over little more
    // than a thousand datapoints stay far below 2^24, up to which a float holds each whole number.
    bool operator==(const SumRun& o) const { return sum == o.sum && first == o.first && last == o.last; }
};
struct SumRuns {
    // This refers to the vector itself, not to its buffer, so it survives a push_back that moves
    // the elements.
    const std::vector<float>& values;
    SumRun datapoint(std::size_t i) const { return {values[i], values[i], values[i]}; }
    SumRun merge(const SumRun* run, std::size_t count) const {
        // Needs count of at least 1, since it reads the first and last child. Merging {5, 2, 3}
        // and {4, 4, 4} gives {9, 2, 4}; swapping the two would keep the sum but give first 4 and
        // last 3.
        SumRun r{0.0f, run[0].first, run[count - 1].last};
        for (std::size_t i = 0; i < count; ++i) {
            r.sum += run[i].sum;
        }
        return r;
    }
};

// The same runs, each made from its datapoints at once.
struct SumRunsAtOnce : SumRuns {
    SumRun run(std::size_t first, std::size_t count) const {
        SumRun r{0.0f, values[first], values[first + count - 1]};
        for (std::size_t i = first; i < first + count; ++i) {
            r.sum += values[i];
        }
        return r;
    }
};

std::vector<float> randomDigits(std::mt19937& rng, std::size_t n) {
    std::uniform_int_distribution<int> digit(0, 9);
    std::vector<float> values(n);
    for (float& v : values) {
        v = static_cast<float>(digit(rng));
    }
    return values;
}

TEST(AggregateLevels, KeptUpToDateInPlaceTheyEqualLevelsBuiltAfresh) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> digit(0, 9);
    for (const std::size_t firstStored : {0, 1, 2}) {
        for (const std::size_t start : {1, 17, 1000}) {
            std::vector<float> values = randomDigits(rng, start);
            AggregateLevels<SumRun> live(firstStored);
            // The second argument leaves room to grow. The 60 steps below append 40 values, so a
            // start of 1 ends at 41 of its 103 places and no rebuild is needed.
            live.build(values.size(), 3 * start + 100, SumRuns{values});
            // Appends, and a change of the newest datapoint, as a live feed makes them.
            for (int step = 0; step < 60; ++step) {
                // The first changed index has to be taken before the vector changes. At size 17, a
                // changed newest value gives 16, while an append gives 17, the place the new value
                // is about to take.
                const std::size_t from = step % 3 == 0 ? values.size() - 1 : values.size();
                if (step % 3 == 0) {
                    values.back() = static_cast<float>(digit(rng));
                } else {
                    values.push_back(static_cast<float>(digit(rng)));
                }
                std::size_t rewritten = 0;
                live.refresh(values.size(), from, SumRuns{values}, [&](std::size_t, std::size_t n) { rewritten += n; });
                // Fewer than two aggregates per level may be rewritten, which a full rebuild of a
                // long series would exceed.
                EXPECT_LT(rewritten, 2 * live.layout().levels()) << "only what changed";
            }
            AggregateLevels<SumRun> fresh(firstStored);
            // Built without spare room, so equality also shows that the room kept by the live
            // levels does not alter their contents. The loops follow the fresh layout for the same
            // reason.
            fresh.build(values.size(), values.size(), SumRuns{values});
            for (std::size_t level = 0; level < fresh.layout().levels(); ++level) {
                ASSERT_EQ(live.layout().size(level), fresh.layout().size(level));
                for (std::size_t j = 0; j < fresh.layout().size(level); ++j) {
                    // Level 0 is compared even when storing starts at 1 or 2; aggregate is given
                    // the values as well as the level.
                    ASSERT_TRUE(live.aggregate(level, j, SumRuns{values}) == fresh.aggregate(level, j, SumRuns{values}))
                        << "stored from " << firstStored << ", level " << level << ", aggregate " << j;
                }
            }
            // Any run of datapoints, read from the levels, sums what it holds.
            std::uniform_int_distribution<std::size_t> index(0, values.size());
            for (int q = 0; q < 100; ++q) {
                std::size_t a = index(rng);
                std::size_t b = index(rng);
                if (a > b) {
                    std::swap(a, b);
                }
                const std::optional<SumRun> run = live.over(a, b, SumRuns{values});
                // An empty run, a equal to b, has no aggregate at all rather than a sum of 0.
                ASSERT_EQ(run.has_value(), a < b);
                if (run) {
                    EXPECT_EQ(run->sum, std::accumulate(values.begin() + a, values.begin() + b, 0.0f)) << a << " " << b;
                }
            }
        }
    }
}

// A long level is made in chunks on several cores at once: every stored aggregate of 1e7
// datapoints is the run of datapoints it stands for, first, last and sum (exact: the sums of
// whole numbers below 2^24), at the chunks' seams too, and equals the one made on one thread.
TEST(AggregateLevels, LevelsMadeInChunksAtOnceAreTheRunsTheyStandFor) {
    std::mt19937 rng(11);
    std::vector<float> values = randomDigits(rng, 10'000'000);
    for (std::size_t i = 0; i < values.size(); i += 97) {
        values[i] = 0.0f;  // keeps every run's sum below 2^24 for runs of up to 4^9
    }
    AggregateLevels<SumRun> levels(1);
    levels.build(values.size(), values.size(), SumRuns{values});
    AggregateLevels<SumRun> serial(1);
    tbb::task_arena oneThread(1);
    oneThread.execute([&] { serial.build(values.size(), values.size(), SumRuns{values}); });
    std::vector<double> prefix(values.size() + 1, 0.0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        prefix[i + 1] = prefix[i] + values[i];
    }
    std::size_t span = 1;
    for (std::size_t level = 0; level < levels.layout().levels(); ++level, span *= DetailLevels::kFanOut) {
        if (!levels.layout().stored(level) || span > 262'144) {
            continue;
        }
        for (std::size_t j = 0; j < levels.layout().size(level); ++j) {
            const std::size_t begin = j * span;
            const std::size_t end = std::min(values.size(), begin + span);
            const SumRun got = levels.aggregate(level, j, SumRuns{values});
            const SumRun wanted{static_cast<float>(prefix[end] - prefix[begin]), values[begin], values[end - 1]};
            ASSERT_TRUE(got == wanted) << "level " << level << ", aggregate " << j;
            ASSERT_TRUE(got == serial.aggregate(level, j, SumRuns{values})) << "level " << level << ", aggregate " << j;
        }
    }
}

// A source that makes a run of datapoints at once gives the levels merging them one level at
// a time gives, whatever the first stored level, to the series' ragged end, and kept up to
// date as it grows.
TEST(AggregateLevels, RunsMadeAtOnceEqualRunsMergedLevelByLevel) {
    std::mt19937 rng(17);
    std::vector<float> values = randomDigits(rng, 100'003);
    for (const std::size_t firstStored : {1u, 2u, 3u}) {
        AggregateLevels<SumRun> merged(firstStored);
        AggregateLevels<SumRun> atOnce(firstStored);
        const std::size_t grown = values.size() + 1'000;
        merged.build(values.size() - 1'000, grown, SumRuns{values});
        atOnce.build(values.size() - 1'000, grown, SumRunsAtOnce{{values}});
        merged.refresh(values.size(), values.size() - 1'500, SumRuns{values}, [](std::size_t, std::size_t) {});
        atOnce.refresh(values.size(), values.size() - 1'500, SumRunsAtOnce{{values}}, [](std::size_t, std::size_t) {});
        for (std::size_t level = 0; level < merged.layout().levels(); ++level) {
            for (std::size_t j = 0; j < merged.layout().size(level); ++j) {
                ASSERT_TRUE(atOnce.aggregate(level, j, SumRunsAtOnce{{values}}) ==
                            merged.aggregate(level, j, SumRuns{values}))
                    << "first stored " << firstStored << ", level " << level << ", aggregate " << j;
            }
        }
    }
}

// What a kind's source makes through `run` alone, hidden: its levels merged level by level.
template <class Source>
struct LevelByLevel {
    const Source& source;
    auto datapoint(std::size_t i) const { return source.datapoint(i); }
    template <class T>
    T merge(const T* run, std::size_t count) const {
        return source.merge(run, count);
    }
};

// Every aggregate of `source`'s levels (runs of 16 and longer stored) made with its runs at
// once is, byte for byte, the one merged level by level.
template <class T, class Source>
void expectRunsAtOnceAsMerged(const Source& source, std::size_t n, const char* kind) {
    AggregateLevels<T> atOnce(2);
    AggregateLevels<T> merged(2);
    atOnce.build(n, n, source);
    merged.build(n, n, LevelByLevel<Source>{source});
    for (std::size_t level = 0; level < atOnce.layout().levels(); ++level) {
        for (std::size_t j = 0; j < atOnce.layout().size(level); ++j) {
            const T got = atOnce.aggregate(level, j, source);
            const T wanted = merged.aggregate(level, j, LevelByLevel<Source>{source});
            ASSERT_EQ(std::memcmp(&got, &wanted, sizeof(T)), 0) << kind << ", level " << level << ", aggregate " << j;
        }
    }
}

// Candles, coloured ones, bars and a line's envelope over a series with gaps (single NaN
// values and whole runs of them), ties of extremes and a ragged end.
TEST(AggregateLevels, EachKindsRunsMadeAtOnceAreItsRunsMergedLevelByLevel) {
    constexpr std::size_t n = 100'003;
    std::mt19937 rng(23);
    std::vector<float> open = randomDigits(rng, n);
    std::vector<float> close = randomDigits(rng, n);
    std::vector<float> low(n);
    std::vector<float> high(n);
    std::vector<std::uint8_t> colour(n);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (std::size_t i = 0; i < n; ++i) {
        low[i] = std::min(open[i], close[i]) - static_cast<float>(i % 3);
        high[i] = std::max(open[i], close[i]) + static_cast<float>(i % 2);
        colour[i] = static_cast<std::uint8_t>(i % 5);
        if (i % 37 == 0 || (i >= 5'000 && i < 5'300)) {
            open[i] = close[i] = low[i] = high[i] = nan;
        }
    }
    const CandlestickData data(OhlcSeries{{open.data(), n}, {high.data(), n}, {low.data(), n}, {close.data(), n}});
    // A palette in use holds its colours in a texture: a context current for it.
    const std::shared_ptr<EglContext> context = EglContext::shared();
    context->makeCurrent();
    const ColorPalette plain({}, {});
    const ColorPalette coloured(std::vector<glm::vec4>(5, glm::vec4(1.0f)), {colour.data(), n});
    using Candle = CandlestickPlot::Candle;
    using ColoredCandle = CandlestickPlot::ColoredCandle;
    expectRunsAtOnceAsMerged<Candle>(CandlestickPlot::Candles<Candle>{data, plain}, n, "candles");
    expectRunsAtOnceAsMerged<ColoredCandle>(CandlestickPlot::Candles<ColoredCandle>{data, coloured}, n,
                                           "coloured candles");
    expectRunsAtOnceAsMerged<float>(BarPlot::Bars<float>{close.data(), 4.0f, plain}, n, "bars");
    expectRunsAtOnceAsMerged<BarPlot::Bar>(BarPlot::Bars<BarPlot::Bar>{close.data(), 4.0f, coloured}, n,
                                           "coloured bars");
    expectRunsAtOnceAsMerged<LineEnvelope::Run>(LineEnvelope::Runs{close.data()}, n, "line envelope");
}

// Levels kept elsewhere (a GPU buffer) are brought up to date through reads and writes: they
// equal levels built afresh, and each update reads fewer than four neighbours a level.
TEST(AggregateLevels, KeptElsewhereTheyEqualLevelsBuiltAfresh) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> digit(0, 9);
    for (const std::size_t firstStored : {0, 1, 2}) {
        for (const std::size_t start : {1, 17, 1000}) {
            std::vector<float> values = randomDigits(rng, start);
            const std::size_t capacity = DetailLevels::withRoom(start);
            // The store is sized from the same count, capacity and first stored level that
            // buildInto gets below; a different layout would put levels at other places or past
            // the end.
            std::vector<SumRun> store(AggregateLevels<SumRun>::layoutFor(start, capacity, firstStored).total());
            AggregateLevels<SumRun> kept(firstStored);
            kept.buildInto(store.data(), values.size(), capacity, SumRuns{values});
            // Stops once the capacity is used up, so growing into a larger store is not part of
            // this test.
            for (int step = 0; step < 200 && values.size() < capacity; ++step) {
                // Appends, a change of the newest datapoint, and now and then a change further back.
                std::size_t from = values.size();
                if (step % 3 == 0) {
                    // Steps 0, 9, 18 and so on change the middle of the series, so everything from
                    // there on counts as changed, not just the tail.
                    from = step % 9 == 0 ? values.size() / 2 : values.size() - 1;
                    values[from] = static_cast<float>(digit(rng));
                } else {
                    values.push_back(static_cast<float>(digit(rng)));
                }
                std::size_t reads = 0;
                // After the first build the levels are handed the store only through these two
                // callbacks, as they would be with memory they cannot address directly.
                kept.refreshThrough(
                    values.size(), from, SumRuns{values},
                    [&](std::size_t first, std::size_t n, SumRun* out) {
                        reads += n;
                        std::copy(store.begin() + first, store.begin() + first + n, out);
                    },
                    [&](std::size_t first, const SumRun* written, std::size_t n) {
                        // A failed assertion leaves just this lambda: the copy past the end is
                        // skipped, the test is marked failed and the loop carries on.
                        ASSERT_LE(first + n, store.size());
                        std::copy(written, written + n, store.begin() + first);
                    });
                EXPECT_LT(reads, 4 * kept.layout().levels());
            }
            AggregateLevels<SumRun> fresh(firstStored);
            fresh.build(values.size(), values.size(), SumRuns{values});
            const DetailLevels& layout = kept.layout();
            // Starts at the first stored level, as the store has no place for the levels below it.
            for (std::size_t level = firstStored; level < fresh.layout().levels(); ++level) {
                ASSERT_EQ(layout.size(level), fresh.layout().size(level));
                for (std::size_t j = 0; j < layout.size(level); ++j) {
                    ASSERT_TRUE(store[layout.start(level) + j] == fresh.aggregate(level, j, SumRuns{values}))
                        << "stored from " << firstStored << ", level " << level << ", aggregate " << j;
                }
            }
        }
    }
}

}  // namespace
