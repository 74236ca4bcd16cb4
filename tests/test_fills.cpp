// Areas, baselines and fills between two series: where their colours stand in captured
// frames (to the pixel column at a crossing, whole or aggregated, at both ends of a long
// series), what they read out and count for the fit, live updates and refused arguments.
#include "GlTestSupport.h"
#include "RecordWith.h"
#include "ThrownMessage.h"

#include "charts/plots/FillPlot.h"
#include "scene/LinkedSubplot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace kestrel;

namespace {

const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};
const glm::vec4 kGreen{0.0f, 0.6f, 0.0f, 1.0f};
const glm::vec4 kYellow{0.9f, 0.8f, 0.0f, 1.0f};

std::vector<float> rgba(glm::vec4 c) { return {c.r, c.g, c.b, c.a}; }

// No gridlines over the fills: every pixel of a pane is background, fill or line.
void withoutGridlines(Plotter& plotter) {
    XAxisSettings x;
    x.showGridline = false;
    plotter.setXAxisSettings(x);
    YAxisSettings y;
    y.showGridline = false;
    plotter.setYAxisSettings(y);
}

bool columnHas(const Frame& f, const PixelMap& map, int column, glm::vec4 color) {
    return countNear(f, {column, map.band.y, 1, map.band.height}, color, 40) > 0;
}

TEST(Fills, AnAreaFillsFromItsLineToThePanesBottomInItsGradient) {
    Plotter plotter;
    withoutGridlines(plotter);
    std::vector<float> y(100);
    for (int i = 0; i < 100; ++i) {
        y[static_cast<std::size_t>(i)] = 50.0f + 10.0f * std::sin(i * 0.1f);
    }
    AreaSettings area;
    area.lineColor = rgba(kGreen);
    area.topColor = rgba(kRed);
    area.bottomColor = rgba(kBlue);
    plotter.area(y, area);
    plotter.setXLimits(0, 99);
    const Frame f = frame(plotter);
    const PixelMap map(plotter, subplot(plotter));
    const auto expected = [&](int row) {
        const float h = (static_cast<float>(row) + 0.5f - static_cast<float>(map.band.y)) /
                        static_cast<float>(map.band.height);
        return toBytes(kBlue + (kRed - kBlue) * h);
    };
    for (const int i : {5, 30, 62, 90}) {
        const int column = map.column(i);
        const int line = map.row(y[static_cast<std::size_t>(i)]);
        for (int row = map.band.y + 1; row < line - 4; row += 7) {
            EXPECT_TRUE(near(f.atGl(column, row), expected(row), 4))
                << "datapoint " << i << " row " << row << ": " << describe(f.atGl(column, row));
        }
        EXPECT_TRUE(near(f.atGl(column, line), toBytes(kGreen), 40)) << "the line on top at " << i;
        for (int row = line + 5; row < map.band.y + map.band.height - 1; row += 7) {
            EXPECT_TRUE(near(f.atGl(column, row), toBytes(glm::vec4(1.0f)), 2)) << "above the line at " << i;
        }
    }
}

// A line crossing the base between datapoints 10 and 11 (at 10.3), steeply: left of the
// crossing's column only the below colours, right of it only the above ones.
TEST(Fills, ABaselineChangesColourAtTheColumnOfTheCrossing) {
    Plotter plotter;
    utils_withoutValueLine(plotter);  // only the plots' own pixels counted
    withoutGridlines(plotter);
    std::vector<float> y(21);
    for (int i = 0; i < 21; ++i) {
        y[static_cast<std::size_t>(i)] = std::clamp(10.0f * (static_cast<float>(i) - 10.3f), -10.0f, 10.0f);
    }
    BaselineSettings baseline;
    baseline.aboveFillColor = rgba(kRed);
    baseline.belowFillColor = rgba(kBlue);
    baseline.aboveLineColor = rgba(kGreen);
    baseline.belowLineColor = rgba(kYellow);
    plotter.baseline(y, baseline);
    plotter.setXLimits(0, 20);
    const Frame f = frame(plotter);
    const PixelMap map(plotter, subplot(plotter));
    const int crossing = map.column(10.3);
    for (int column = map.column(0.0) + 1; column < map.column(20.0); ++column) {
        const bool above = columnHas(f, map, column, kRed) || columnHas(f, map, column, kGreen);
        const bool below = columnHas(f, map, column, kBlue) || columnHas(f, map, column, kYellow);
        if (column < crossing - 1) {
            EXPECT_TRUE(below && !above) << "column " << column << " left of the crossing at " << crossing;
        } else if (column > crossing + 1) {
            EXPECT_TRUE(above && !below) << "column " << column << " right of the crossing at " << crossing;
        }
    }
}

// Two sines crossing every half period: in each pixel column away from a crossing, only the
// colour of the series on top; whole at both ends of a long series, and aggregated over all
// of it.
class FillBetween : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FillBetween, EachColourStandsOnlyWhereItsSeriesIsOnTop) {
    const std::size_t n = GetParam();
    const double period = n > 1000 ? static_cast<double>(n) / 3.0 : 60.0;
    std::vector<float> first(n);
    std::vector<float> second(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double s = std::sin(2.0 * M_PI * static_cast<double>(i) / period);
        first[i] = static_cast<float>(s);
        second[i] = static_cast<float>(-s);
    }
    Plotter plotter;
    utils_withoutValueLine(plotter);  // only the plots' own pixels counted
    withoutGridlines(plotter);
    FillSettings fill;
    fill.firstAboveColor = rgba(kRed);
    fill.firstBelowColor = rgba(kBlue);
    plotter.fillBetween(first, second, fill);
    // The first is above in (k, k + 1/2) periods: crossings at multiples of half a period.
    const auto firstOnTop = [&](double x) { return std::fmod(x / period + 10.0, 1.0) < 0.5; };
    const auto check = [&](double from, double to) {
        plotter.setXLimits(static_cast<int>(from), static_cast<int>(to));
        const Frame f = frame(plotter);
        const PixelMap map(plotter, subplot(plotter));
        const double perColumn = (map.camera.xMax() - map.camera.xMin()) / map.band.width;
        int checked = 0;
        for (int column = map.band.x; column < map.band.x + map.band.width; ++column) {
            const double left = map.camera.xMin() + (column - map.band.x) * perColumn;
            const double half = period / 2.0;
            // Columns within two of a crossing (or outside the data) hold both or neither.
            const double nearest = std::round(left / half) * half;
            if (std::abs(left - nearest) < 2.0 * perColumn + 1.0 || left < 1.0 || left > static_cast<double>(n) - 2.0) {
                continue;
            }
            const bool red = columnHas(f, map, column, kRed);
            const bool blue = columnHas(f, map, column, kBlue);
            EXPECT_EQ(red, firstOnTop(left)) << "column " << column << " at " << left;
            EXPECT_EQ(blue, !firstOnTop(left)) << "column " << column << " at " << left;
            ++checked;
        }
        EXPECT_GT(checked, map.band.width / 2);
    };
    check(0.0, std::min<double>(n - 1, 200.0));
    if (n > 1000) {
        check(static_cast<double>(n) - 201.0, static_cast<double>(n) - 1.0);
        check(0.0, static_cast<double>(n) - 1.0);  // many datapoints to a pixel column
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, FillBetween, ::testing::Values(std::size_t{200}, std::size_t{10'000'000}));

// Zoomed out over 1e6 datapoints, an area and a baseline span what their datapoints reach in
// each pixel column: values between 1 and 2 in the first half, between -2 and -1 in the second;
// the baseline's base is 0. Above 2.3 and below -2.3 nothing is filled but the area's reach to
// the pane's bottom; between the base and the values only the side the values are on.
TEST(Fills, ZoomedOutAnAreaAndABaselineSpanTheirValuesInEachColumn) {
    constexpr std::size_t n = 1'000'000;
    std::vector<float> y(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float wiggle = static_cast<float>(i * 7919 % 1000) / 1000.0f;
        y[i] = i < n / 2 ? 1.0f + wiggle : -1.0f - wiggle;
    }
    const auto columnsOf = [&](Plotter& plotter, const std::function<void(int column, bool firstHalf,
                                                                          const Frame&, const PixelMap&)>& check) {
        utils_withoutValueLine(plotter);
        withoutGridlines(plotter);
        plotter.setXLimits(0, static_cast<int>(n) - 1);
        plotter.setYLimits(-3.0, 3.0);
        const Frame f = frame(plotter);
        const PixelMap map(plotter, subplot(plotter));
        const int middle = map.column(static_cast<double>(n) / 2.0);
        int checked = 0;
        for (int column = map.column(0.0) + 2; column < map.column(static_cast<double>(n) - 1.0) - 1; ++column) {
            if (std::abs(column - middle) > 2) {
                check(column, column < middle, f, map);
                ++checked;
            }
        }
        EXPECT_GT(checked, map.band.width / 2);
    };
    const glm::vec4 background(1.0f);
    Plotter areaPlotter;
    AreaSettings area;
    area.topColor = area.bottomColor = rgba(kRed);
    area.lineColor = rgba(kGreen);
    areaPlotter.area(y, area);
    columnsOf(areaPlotter, [&](int column, bool firstHalf, const Frame& f, const PixelMap& map) {
        const int bottom = map.row(-2.7);
        EXPECT_TRUE(near(f.atGl(column, bottom), toBytes(kRed), 4)) << "column " << column << " at the bottom";
        EXPECT_TRUE(near(f.atGl(column, map.row(2.3)), toBytes(background), 2)) << "column " << column << " at 2.3";
        // Below the first half's values, above the second's.
        EXPECT_EQ(near(f.atGl(column, map.row(0.5)), toBytes(kRed), 4), firstHalf) << "column " << column;
    });
    Plotter baselinePlotter;
    BaselineSettings baseline;
    baseline.base = 0.0;
    baseline.aboveFillColor = rgba(kRed);
    baseline.belowFillColor = rgba(kBlue);
    baseline.aboveLineColor = baseline.belowLineColor = rgba(kGreen);
    baselinePlotter.baseline(y, baseline);
    columnsOf(baselinePlotter, [&](int column, bool firstHalf, const Frame& f, const PixelMap& map) {
        const glm::vec4 side = firstHalf ? kRed : kBlue;
        EXPECT_TRUE(near(f.atGl(column, map.row(firstHalf ? 0.5 : -0.5)), toBytes(side), 4)) << "column " << column;
        EXPECT_TRUE(near(f.atGl(column, map.row(firstHalf ? -0.5 : 0.5)), toBytes(background), 2))
            << "column " << column << " on the other side of the base";
        for (const double outside : {2.3, -2.3}) {
            EXPECT_TRUE(near(f.atGl(column, map.row(outside)), toBytes(background), 2))
                << "column " << column << " at " << outside;
        }
    });
}

TEST(Fills, ReadOutBothSeriesCountForTheFitAndFollowLiveData) {
    Plotter plotter;
    std::vector<float> upper{3.0f, 4.0f, 5.0f, 4.0f};
    std::vector<float> lower{1.0f, 2.0f, 1.0f, -2.0f};
    upper.reserve(8);
    lower.reserve(8);
    FillSettings fill;
    fill.firstName = "Upper";
    fill.secondName = "Lower";
    plotter.fillBetween(upper, lower, fill);
    plotter.setXLimits(0, 3);
    frame(plotter);
    LinkedSubplot& s = subplot(plotter);
    const std::vector<PlotReadout> read = s.readouts(1.0, 3.0, 1, 0, false);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, "Fill");
    ASSERT_EQ(read[0].lines.size(), 2u);
    EXPECT_EQ(read[0].lines[0].label, "Upper");
    EXPECT_DOUBLE_EQ(read[0].lines[0].value, 4.0);
    EXPECT_EQ(read[0].lines[1].label, "Lower");
    EXPECT_DOUBLE_EQ(read[0].lines[1].value, 2.0);
    EXPECT_LT(s.camera().yMin(), -2.0) << "the second series counts for the fit";
    EXPECT_GT(s.camera().yMax(), 5.0);

    upper.push_back(9.0f);
    lower.push_back(8.0f);
    lower[3] = -6.0f;
    plotter.updateSeries({{upper.data(), lower.data()}}, 5, 3);
    plotter.setXLimits(0, 4);
    frame(plotter);
    EXPECT_LT(s.camera().yMin(), -6.0);
    EXPECT_GT(s.camera().yMax(), 9.0);
    EXPECT_DOUBLE_EQ(s.readouts(4.0, 8.5, 4, 0, false)[0].lines[1].value, 8.0);
}

TEST(Fills, AnAreaFitsItsValuesAndABaselineItsBase) {
    const std::vector<float> y{10.0f, 12.0f, 11.0f};
    {
        Plotter plotter;
        plotter.area(y);
        frame(plotter);
        EXPECT_GT(subplot(plotter).camera().yMin(), 9.0) << "not down to zero";
    }
    Plotter plotter;
    plotter.baseline(y);
    frame(plotter);
    EXPECT_LT(subplot(plotter).camera().yMin(), 0.0) << "the base in view";
}

// A log scale places both edges at their log10; a base at zero reaches below the view.
TEST(Fills, DrawOnALogScale) {
    Plotter plotter;
    withoutGridlines(plotter);
    const std::vector<float> y{1.0f, 10.0f, 100.0f, 1000.0f, 100.0f, 10.0f};
    BaselineSettings baseline;
    baseline.aboveFillColor = rgba(kRed);
    plotter.baseline(y, baseline);
    plotter.setYScale(YScale::log);
    plotter.setXLimits(0, 5);
    const Frame f = frame(plotter);
    const PixelMap map(plotter, subplot(plotter));
    const int column = map.column(3.0);
    EXPECT_TRUE(near(f.atGl(column, map.band.y + 2), toBytes(kRed), 40)) << "filled down to the pane's bottom";
    EXPECT_TRUE(near(f.atGl(column, map.row(300.0)), toBytes(kRed), 40));
}

TEST(Fills, TheLegendShowsEachSideOpaque) {
    FillSettings fill;
    fill.firstAboveColor = {1.0f, 0.0f, 0.0f, 0.2f};
    fill.firstBelowColor = {0.0f, 0.0f, 1.0f, 0.2f};
    Plotter plotter;
    const std::vector<float> a{1.0f, 2.0f};
    const std::vector<float> b{2.0f, 1.0f};
    plotter.fillBetween(a, b, fill);
    const auto colors = subplot(plotter).plots().plots().front()->legendColors();
    EXPECT_EQ(colors.first, kRed);
    EXPECT_EQ(colors.second, kBlue);
}

// Plots are drawn in the order they were added, fills among them: a line added after an
// opaque band keeps its colour over it, one added before it is covered, and a line over a
// line shows the later one.
TEST(Fills, PlotsAreDrawnInTheOrderTheyWereAdded) {
    Plotter plotter;
    utils_withoutValueLine(plotter);  // only the plots' own pixels counted
    withoutGridlines(plotter);
    const std::vector<float> upper(100, 60.0f);
    const std::vector<float> lower(100, 40.0f);
    const std::vector<float> under(100, 52.0f);
    const std::vector<float> over(100, 48.0f);
    const std::vector<float> crossing(100, 48.0f);
    LineSettings blue;
    blue.color = rgba(kBlue);
    blue.width = 4.0;
    plotter.line(under, blue);
    FillSettings band;
    band.firstAboveColor = rgba(kYellow);
    band.firstBelowColor = rgba(kYellow);
    plotter.fillBetween(upper, lower, band);
    LineSettings red = blue;
    red.color = rgba(kRed);
    plotter.line(over, red);
    LineSettings green = blue;
    green.color = rgba(kGreen);
    plotter.line(crossing, green);  // the same values as the red line, added after it
    plotter.setXLimits(0, 99);
    const Frame f = frame(plotter);
    const auto pane = PixelMap(plotter, subplot(plotter)).band;
    EXPECT_GT(countNear(f, pane, kYellow, 40), 1000);
    EXPECT_EQ(countNear(f, pane, kBlue, 40), 0) << "added before the opaque band: under it";
    EXPECT_GT(countNear(f, pane, kGreen, 40), 200) << "added last: over everything";
    EXPECT_EQ(countNear(f, pane, kRed, 40), 0) << "under the later line of the same values";
}

TEST(Fills, BadArgumentsAreRefusedAtTheCall) {
    Plotter plotter;
    const std::vector<float> a{1.0f, 2.0f, 3.0f};
    const std::vector<float> b{1.0f, 2.0f};
    const std::string colorMessage = "Color RGBA entries must be a value between 0 and 1.";
    struct Refusal {
        std::function<void()> call;
        std::string message;
    };
    const Refusal refusals[] = {
        {[&] { plotter.fillBetween(a, b); }, "fillBetween: the first and second series are not the same size (3 and 2)."},
        {[&] { plotter.fillBetween(a, a, with<FillSettings>([](auto& s) { s.firstAboveColor = {2.0f}; })); },
         colorMessage},
        {[&] { plotter.area(a, with<AreaSettings>([](auto& s) { s.bottomColor = {-1.0f}; })); }, colorMessage},
        {[&] { plotter.area(a, with<AreaSettings>([](auto& s) { s.lineWidth = 0.0; })); },
         "The line width must be a finite number above 0, not 0."},
        {[&] { plotter.baseline(a, with<BaselineSettings>([](auto& s) { s.base = std::nanf(""); })); },
         "base must be between -3e+38 and 3e+38, not nan."},
    };
    for (const Refusal& r : refusals) {
        EXPECT_EQ(messageOf<std::invalid_argument>(r.call), r.message);
    }
    EXPECT_FALSE(subplot(plotter).hasPlots()) << "nothing was added";
}

}  // namespace
