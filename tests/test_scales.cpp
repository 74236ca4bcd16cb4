// Log scale, the y fit, compact labels and time zones in captured frames and through the
// public operations.
#include "GlTestSupport.h"
#include "ThrownMessage.h"

#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"

#include <gtest/gtest.h>

#include <set>

#include <array>
#include <cmath>

using namespace kestrel;

namespace {

// The colour red() sets, as the bytes a captured frame holds, so pixel searches for a red plot
// compare against it.
const glm::ivec4 kRed{255, 0, 0, 255};


// Sets nothing but the colour, so the line keeps its default width and the tests allow a few
// pixels for it.
LineSettings red() {
    LineSettings line;
    line.color = {1.0f, 0.0f, 0.0f};
    return line;
}

// The middle row of the red pixels in a column, or -1.
double redRow(const Frame& f, int column) {
    // Row 0 is a valid row, so -1 marks "no red pixel yet".
    int first = -1;
    int last = -1;
    for (int y = 0; y < f.height; ++y) {
        // atGl() counts rows from the bottom, like the bands of PixelMap, so the loop runs
        // upwards: the first hit is the lowest red row and the last hit the highest.
        if (near(f.atGl(column, y), kRed, 60)) {
            first = first < 0 ? y : first;
            last = y;
        }
    }
    // Red on rows 10 to 13 gives 11.5. The rows between are not checked, so the result is the
    // line's middle only where the column holds a single red run.
    return first < 0 ? -1.0 : 0.5 * (first + last);
}

// A red line of `y` with every datapoint in view, on `scale`.
void chartRedLine(Plotter& plotter, const std::vector<float>& y, YScale scale = YScale::linear) {
    plotter.line(y, red());
    plotter.setXLimits(0, static_cast<int>(y.size()) - 1);
    plotter.setYScale(scale);
}

// Ten decades over 200 datapoints: log10 of datapoint i is i / 20 - 2.
std::vector<float> decades() {
    std::vector<float> y;
    for (int i = 0; i < 200; ++i) {
        // Datapoint 0 is 0.01, datapoint 40 is 1, datapoint 100 is 1000 and datapoint 199 is
        // 10^7.95, about 89 million.
        y.push_back(static_cast<float>(std::pow(10.0, i / 20.0 - 2.0)));
    }
    return y;
}

TEST(LogScale, PlotsStandAtTheLog10OfTheirValuesAndReadoutsAreValues) {
    Plotter plotter;
    utils_withoutValueLine(plotter);  // only the plots' own pixels counted
    const std::vector<float> y = decades();
    chartRedLine(plotter, y, YScale::log);
    LinkedSubplot& s = subplot(plotter);
    const Frame f = frame(plotter);
    const PixelMap map(plotter, s);
    for (int i : {20, 60, 100, 140, 180}) {
        EXPECT_NEAR(redRow(f, map.column(i)), map.row(y[static_cast<std::size_t>(i)]), 2.0) << i;
    }
    // On a linear scale the lower half of the values would all sit on the bottom row.
    EXPECT_GT(redRow(f, map.column(60)) - map.band.y, 0.3 * map.band.height);

    // The y ticks are 1-2-5 values (or powers of ten) at their log10.
    ASSERT_GE(s.axes().yTicks().size(), 4u);
    for (const AxisTick& tick : s.axes().yTicks()) {
        EXPECT_NEAR(std::log10(std::stod(tick.label)), tick.position, 1e-9) << tick.label;
    }
    // The crosshair reads the value at the cursor's height; the popup finds the line there.
    const double height = (map.row(y[100]) - map.band.y + 0.5) / map.band.height;
    EXPECT_NEAR(s.camera().getYValueUnderMouse(height) / y[100], 1.0, 0.02);
    const std::vector<PlotReadout> hover = s.readouts(100.0, y[100] * 1.02, 100, 0, true);
    ASSERT_EQ(hover.size(), 1u);
    ASSERT_EQ(hover[0].lines.size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<float>(hover[0].lines[0].value), y[100]);
    EXPECT_TRUE(s.readouts(100.0, y[100] * 3.0, 100, 0, true).empty());
}

TEST(LogScale, DrawnLinesAreStraightOnTheScaleTheyAreDrawnOn) {
    Plotter plotter;
    const std::vector<float> y = decades();
    chartRedLine(plotter, y, YScale::log);
    LinkedSubplot& s = subplot(plotter);
    BackendDrawLineSettings settings;
    settings.options.linewidth = 1.0f;
    settings.color = {0.0f, 0.0f, 1.0f, 1.0f};
    s.startLineDraw(20.0, y[20], settings);
    s.mouseMoveLineDrawA(180.0, y[180]);
    s.endLineDraw();
    const Frame f = frame(plotter);
    const PixelMap map(plotter, s);
    // Halfway along, the line is at the geometric mean of its ends: on the data.
    bool blue = false;
    for (int dy = -3; dy <= 3; ++dy) {
        blue = blue || near(f.atGl(map.column(100.0), map.row(y[100]) + dy), {0, 0, 255, 255}, 60);
    }
    EXPECT_TRUE(blue);
    const std::vector<PlotReadout> readouts = s.readouts(100.0, y[100], 100, 0, true);
    ASSERT_FALSE(readouts.empty());
    EXPECT_EQ(readouts[0].name, "Drawn line");
    EXPECT_NEAR(readouts[0].lines.at(0).value / y[100], 1.0, 1e-4);
}

// One pane gets a line that crosses zero and the other gets bars. A log scale has no place for
// zero or less, so the line must break there, while bars, whose base is zero, must still be drawn
// down to the pane's edge.
TEST(LogScale, ValuesAtOrBelowZeroAreGapsAndBarsReachDown) {
    Plotter plotter;
    plotter.addLinkedSubplot(0.4);
    std::vector<float> y;
    for (int i = 0; i < 100; ++i) {
        // Datapoint 30 is -20 and datapoint 80 is 30. Datapoint 50 is exactly 0, so the first
        // value with a logarithm is the 1 at datapoint 51.
        y.push_back(static_cast<float>(i - 50));  // -50 ... 49
    }
    plotter.line(y, red());
    BarSettings bars;
    bars.color = {0.0f, 0.0f, 1.0f};
    const std::vector<float> volume(100, 500.0f);
    plotter.bar(volume, bars, 1);
    plotter.setXLimits(0, 99);
    plotter.setYScale(YScale::log);
    const Frame f = frame(plotter);
    const PixelMap top(plotter, subplot(plotter, 0));
    // redRow() gives -1 when the column has no red at all, so a negative result means a gap.
    EXPECT_LT(redRow(f, top.column(30.0)), 0.0) << "a negative value has no place";
    EXPECT_GT(redRow(f, top.column(80.0)), 0.0);
    EXPECT_NEAR(redRow(f, top.column(80.0)), top.row(30.0), 2.0);
    // Bars from zero reach the bottom of their pane.
    const PixelMap lower(plotter, subplot(plotter, 1));
    EXPECT_TRUE(near(f.atGl(lower.column(50.0), lower.band.y + 1), {0, 0, 255, 255}, 40));
    // The bars' tops keep 3 % of the pane free above them.
    EXPECT_NEAR(lower.row(500.0), lower.band.y + 0.97 * lower.band.height, 3.0);
}

// A denormal value has no place on a log scale, as zero has none: it is a gap, and the fit
// does not reach down to it (it reached 47 decades).
TEST(LogScale, DenormalValuesAreGapsLikeZero) {
    for (const float low : {0.0f, 1e-40f}) {
        Plotter plotter;
        std::vector<float> y = decades();
        y[0] = low;
        chartRedLine(plotter, y, YScale::log);
        const Camera& camera = subplot(plotter).camera();
        EXPECT_LT(camera.yMax() - camera.yMin(), 4.0) << low;
        EXPECT_GT(camera.yMin(), 4.0) << low;
    }
}

TEST(LogScale, SwitchingScalesRefitsAndKeepsFixedLimits) {
    Plotter plotter;
    const std::vector<float> y = decades();
    chartRedLine(plotter, y);
    Camera& camera = subplot(plotter).camera();
    const double linearTop = camera.yMax();
    plotter.setYScale(YScale::log);
    EXPECT_NEAR(camera.yMin(), -2.0 - 0.03 * 9.95, 1e-3);
    EXPECT_NEAR(camera.yMax(), 7.95 + 0.03 * 9.95, 1e-3);
    plotter.setYScale(YScale::linear);
    EXPECT_DOUBLE_EQ(camera.yMax(), linearTop);

    plotter.setYLimits(1.0, 1000.0);
    plotter.setYScale(YScale::log);
    EXPECT_DOUBLE_EQ(camera.yMin(), 0.0);
    EXPECT_DOUBLE_EQ(camera.yMax(), 3.0);
    plotter.setYScale(YScale::linear);
    EXPECT_DOUBLE_EQ(camera.yMin(), 1.0);
    EXPECT_DOUBLE_EQ(camera.yMax(), 1000.0);

    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.setYScale(static_cast<YScale>(2)); }),
              "The y scale must be YScale::linear or YScale::log.");
}

TEST(LogScale, AggregatedLevelsOfDetailKeepTheExtremes) {
    // Half a million datapoints in view: drawn from aggregates, whose extremes are exact on
    // a log scale too.
    Plotter plotter;
    const int n = 500'000;
    std::vector<float> y(n);
    for (int i = 0; i < n; ++i) {
        y[static_cast<std::size_t>(i)] = static_cast<float>(std::pow(10.0, 4.0 * i / n)) * (i % 2 ? 1.5f : 1.0f);
    }
    chartRedLine(plotter, y, YScale::log);
    const Frame f = frame(plotter);
    const PixelMap map(plotter, subplot(plotter));
    for (int i : {n / 5, n / 2, 4 * n / 5}) {
        const int column = map.column(i);
        int lowest = -1;
        int highest = -1;
        for (int row = map.band.y; row < map.band.y + map.band.height; ++row) {
            if (near(f.atGl(column, row), kRed, 60)) {
                lowest = lowest < 0 ? row : lowest;
                highest = row;
            }
        }
        // The column holds the values 1 and 1.5 times the curve: log10(1.5) apart.
        EXPECT_NEAR(lowest, map.row(std::pow(10.0, 4.0 * i / n)), 3.0) << i;
        EXPECT_NEAR(highest, map.row(1.5 * std::pow(10.0, 4.0 * i / n)), 3.0) << i;
    }
}

// Moves the view in uneven steps and checks after each that the y ticks are still round numbers,
// first with the y axis following the data, then with a range chosen by zooming and panning, and
// last after resets.
TEST(YTicks, RoundMultiplesAfterNavigationAndReset) {
    Plotter plotter;
    std::vector<float> y;
    for (int i = 0; i < 2000; ++i) {
        // The values swing between 21.25 and 161.25, a span of 140; neither end is a round number.
        y.push_back(static_cast<float>(21.25 + 140.0 * (0.5 + 0.5 * std::sin(i * 0.01))));
    }
    plotter.line(y, red());
    LinkedSubplot& s = subplot(plotter);
    Camera& camera = s.camera();
    // Captures a frame first so that the ticks belong to the view just set. The ASSERT leaves this
    // lambda, not the whole test, and keeps ticks[1] from being read when there are fewer than
    // two.
    const auto expectRound = [&](const char* when) {
        frame(plotter);
        const std::vector<AxisTick>& ticks = s.axes().yTicks();
        ASSERT_GE(ticks.size(), 2u) << when;
        const double step = ticks[1].position - ticks[0].position;
        // Scales the step to between 1 and 10: a step of 25 has a floored log10 of 1 and gives
        // 2.5. The 1e-9 is for steps such as 0.1, whose logarithm may land just below a whole
        // number and would give 10 instead of 1.
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        EXPECT_TRUE(std::abs(mantissa - 1.0) < 1e-6 || std::abs(mantissa - 2.0) < 1e-6 ||
                    std::abs(mantissa - 2.5) < 1e-6 || std::abs(mantissa - 5.0) < 1e-6)
            << when << ": step " << step;
        // Equal spacing is not enough: ticks at 21.25 and 46.25 have a round step of 25 but are
        // not multiples of it.
        for (const AxisTick& tick : ticks) {
            EXPECT_NEAR(tick.position / step, std::round(tick.position / step), 1e-6) << when;
        }
    };
    for (int i = 0; i < 15; ++i) {
        camera.zoomX(i % 2 ? 1.37 : 0.61, camera.xMin() + 0.3 * (camera.xMax() - camera.xMin()), -1.0);
        camera.panX(0.07 * i);
        expectRound("after zooms and pans");
    }
    // A pinned y axis is fitted to the data in view, so it is unpinned before zoomY and panY
    // choose a range.
    s.pinYAxis(false);
    camera.zoomY(1.7, 50.123);
    camera.panY(0.137, false);
    expectRound("unpinned");
    camera.resetXAxis();
    camera.resetYAxis();
    expectRound("after R");
    // R with one side of the y range fixed: that side and the fit on the other.
    plotter.setYLimits(0.0, std::nullopt);
    camera.resetYAxis();
    EXPECT_DOUBLE_EQ(camera.yMin(), 0.0);
    // The headroom is 3 % of the data's own span of 140, so the top is 165.45. Taken from the
    // fixed 0 up to 161.25, it would be about 166.09.
    EXPECT_NEAR(camera.yMax(), 161.25 + 0.03 * 140.0, 0.01);
    expectRound("after R with a lower limit");
}

TEST(YFit, ACurrencyFillsItsPaneLessTheHeadroom) {
    Plotter plotter;
    std::vector<float> y;
    for (int i = 0; i < 300; ++i) {
        // Values from 1.07 to 1.09, so a range that began at zero would flatten the line to a
        // sliver.
        y.push_back(1.08f + 0.01f * static_cast<float>(std::sin(i * 0.1)));
    }
    plotter.line(y, red());
    const Frame f = frame(plotter);
    const PixelMap map(plotter, subplot(plotter));
    // These start the wrong way round, so with no red pixel the difference below is negative and
    // the test fails.
    int lowest = f.height;
    int highest = -1;
    for (int x = map.band.x; x < map.band.x + map.band.width; ++x) {
        for (int row = map.band.y; row < map.band.y + map.band.height; ++row) {
            if (near(f.atGl(x, row), kRed, 60)) {
                lowest = std::min(lowest, row);
                highest = std::max(highest, row);
            }
        }
    }
    // With 3 % headroom on both sides the data takes 1 / 1.06 of the height, about 94 %.
    EXPECT_GT(highest - lowest, 0.9 * map.band.height);
    EXPECT_GT(lowest, map.band.y) << "the headroom keeps the line off the edge";
    // Round ticks with the decimals the step needs.
    for (const std::string& label : labelsOf(subplot(plotter).axes().yTicks())) {
        EXPECT_EQ(label.size(), 5u) << label;  // "1.072"
    }
}

TEST(YFit, MarkersAtTheExtremesAreWholeInsideThePane) {
    for (const bool fixedSize : {true, false}) {
        Plotter plotter;
        std::vector<float> y;
        for (int i = 0; i < 300; ++i) {
            y.push_back(static_cast<float>(100.0 + 10.0 * std::sin(i * 0.05)));
        }
        plotter.line(y, red());
        // Markers on the highest and the lowest datapoints in view.
        const std::vector<int> x{282, 219};
        // Taken from the line's own data, near 110 and near 90, so the markers are centred next to
        // the edges of the fitted range.
        const std::vector<float> marks{y[282], y[219]};
        ScatterSettings settings;
        settings.color = {0.0f, 0.0f, 1.0f};
        settings.fixedSize = fixedSize;
        settings.markerSizeFixed = 0.05;
        settings.markerSizeFree = 4.0;
        plotter.scatter(x, marks, settings);
        const Frame f = frame(plotter);
        const PixelMap map(plotter, subplot(plotter));
        const glm::ivec4 blue{0, 0, 255, 255};
        // Shows first that the markers were drawn at all; without it, the count of 0 below would
        // also hold for an empty pane. countNear() takes colours from 0 to 1, while near() takes
        // bytes.
        EXPECT_GT(countNear(f, {map.band.x, map.band.y, map.band.width, map.band.height}, {0, 0, 1, 1}, 60), 100);
        // Nothing of them on the pane's top or bottom rows: they are not cut.
        for (int row : {map.band.y, map.band.y + map.band.height - 1}) {
            // A marker cut by the pane would leave blue on the row where it was cut, so a single
            // blue pixel on an edge row fails.
            int cut = 0;
            for (int column = map.band.x; column < map.band.x + map.band.width; ++column) {
                cut += near(f.atGl(column, row), blue, 60);
            }
            EXPECT_EQ(cut, 0) << (fixedSize ? "fixed" : "free") << " size, row " << row;
        }
    }
}

TEST(Panes, ALineDividesLinkedSubplotsWithTheGridOff) {
    Plotter plotter;
    plotter.addLinkedSubplot(0.4);
    const std::vector<float> y(100, 1.0f);
    plotter.line(y, red());
    plotter.line(y, red(), 1);
    // With both sets of gridlines off, the divider is what remains to be found as a line across
    // the pane.
    XAxisSettings x;
    x.showGridline = false;
    YAxisSettings yAxis;
    yAxis.showGridline = false;
    plotter.setXAxisSettings(x);
    plotter.setYAxisSettings(yAxis);
    const Frame f = frame(plotter);
    const PixelMap top(plotter, subplot(plotter, 0));
    const glm::ivec4 axis = toBytes(subplot(plotter, 0).xAxisSettings().axisColor);
    // Counts the rows, both ends included, where at least nine tenths of the pane's columns have
    // the axis colour. It multiplies rather than divides to stay in whole numbers: 500 columns
    // need 450 hits.
    const auto fullRows = [&](int from, int to) {
        int rows = 0;
        for (int row = from; row <= to; ++row) {
            int hits = 0;
            for (int column = top.band.x; column < top.band.x + top.band.width; ++column) {
                hits += near(f.atGl(column, row), axis, 40);
            }
            rows += hits * 10 >= top.band.width * 9;
        }
        return rows;
    };
    EXPECT_GE(fullRows(top.band.y - 2, top.band.y + 1), 1) << "the divider";
    const int middle = top.band.y + top.band.height / 2;
    // The control: if the background itself were close to the axis colour, these rows would count
    // too and the check above would prove nothing.
    EXPECT_EQ(fullRows(middle - 2, middle + 2), 0);
}

// Green legend boxes in each quarter-wide corner of the pane.
std::array<int, 4> legendPixelsByCorner(Plotter& plotter) {
    const Frame f = frame(plotter);
    const PixelMap map(plotter, subplot(plotter));
    const int quarter = map.band.width / 4;
    const int top = map.band.y + map.band.height - 60;
    const int right = map.band.x + map.band.width - quarter;
    std::array<int, 4> counts{};
    const std::pair<int, int> corners[] = {{map.band.x, top}, {right, top}, {map.band.x, map.band.y}, {right, map.band.y}};
    for (std::size_t c = 0; c < 4; ++c) {
        counts[c] = countNear(f, {corners[c].first, corners[c].second, quarter, 60}, {0, 1, 0, 1}, 20);
    }
    return counts;
}

// By default the legend stands in the corner clearest of the data in view; a position fixes it.
TEST(Panes, TheLegendStandsWhereTheDataIsFarthestAwayOrWhereAsked) {
    // A zigzag from low to high, flat at one end, low or high: one corner alone is clear.
    const auto shaped = [](float flat, bool atRight) {
        std::vector<float> y(100);
        for (int i = 0; i < 100; ++i) {
            y[i] = static_cast<float>(i % 2);
        }
        for (int i = 0; i < 25; ++i) {
            y[atRight ? 99 - i : i] = flat;
        }
        return y;
    };
    struct Case {
        std::vector<float> y;
        LegendPosition position;
        std::size_t corner;  // top left, top right, bottom left, bottom right
    };
    const Case cases[] = {
        {shaped(0.0f, false), LegendPosition::awayFromData, 0},
        {shaped(0.0f, true), LegendPosition::awayFromData, 1},
        {shaped(1.0f, false), LegendPosition::awayFromData, 2},
        {shaped(1.0f, true), LegendPosition::awayFromData, 3},
        {shaped(0.0f, false), LegendPosition::bottomRight, 3},
        {shaped(0.0f, false), LegendPosition::topRight, 1},
    };
    for (const Case& c : cases) {
        Plotter plotter;
        utils_withoutValueLine(plotter);  // only the plots' own pixels counted
        plotter.line(c.y, red());
        subplot(plotter).camera().resetXAxis();  // all of it in view
        LegendSettings settings;
        settings.boxColor = {0.0f, 1.0f, 0.0f, 1.0f};
        settings.position = c.position;
        plotter.setLegend(std::vector<std::string>{"Price"}, settings, 0);
        const std::array<int, 4> counts = legendPixelsByCorner(plotter);
        for (std::size_t corner = 0; corner < 4; ++corner) {
            if (corner == c.corner) {
                EXPECT_GT(counts[corner], 200) << "corner " << corner;
            } else {
                EXPECT_EQ(counts[corner], 0) << "corner " << corner << " (wanted " << c.corner << ")";
            }
        }
    }
}

// Short pans move the data under the legend little by little: it keeps its corner until the
// data would run into it, rather than jumping to whichever corner is clearest at each frame.
TEST(Panes, TheLegendKeepsItsCornerWhileTheDataStayClear) {
    std::vector<float> y(400);
    for (int i = 0; i < 400; ++i) {
        y[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(i / 9.0));
    }
    Plotter plotter;
    plotter.line(y, red());
    plotter.setYLimits(-3.0, 3.0);  // every corner clear, some a little more than others
    LegendSettings settings;
    settings.boxColor = {0.0f, 1.0f, 0.0f, 1.0f};
    plotter.setLegend(std::vector<std::string>{"Price"}, settings, 0);
    plotter.setXView(100, 250);
    const auto corner = [&] {
        const std::array<int, 4> counts = legendPixelsByCorner(plotter);
        return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    };
    int moves = 0;
    int last = corner();
    for (int step = 1; step <= 16; ++step) {
        plotter.setXView(100 + 4 * step, 250 + 4 * step);
        const int now = corner();
        moves += now != last;
        last = now;
    }
    EXPECT_EQ(moves, 0) << "the legend moved " << moves << " times in 16 short pans, the data clear of it";
}

TEST(Panes, TheLegendBoxIsTheBackgroundAt85PercentByDefault) {
    Plotter plotter;
    const std::vector<float> y(100, 1.0f);
    plotter.line(y, red());
    plotter.setBackgroundColor({0.2f, 0.4f, 0.6f});
    plotter.setLegend(std::vector<std::string>{"Price"});
    frame(plotter);
    const glm::vec4 box = subplot(plotter).legend()->settings().boxColor;
    EXPECT_NEAR(box.r, 0.2f, 1e-6);
    EXPECT_NEAR(box.b, 0.6f, 1e-6);
    EXPECT_FLOAT_EQ(box.a, 0.85f);
}

// Where one name a line would cover more than a quarter of the pane's width or a third of its
// height, the names stand on one line, cut short to the pane's width: every plot keeps its
// swatch and some of its name.
TEST(Panes, InASmallPaneTheLegendTakesOneLineWithNamesCutShort) {
    const std::vector<std::string> names{"Moving average of the closing price", "Volume-weighted average price"};
    for (const auto& [width, height] : {std::pair{400, 300}, {1920, 1200}}) {
        PlotterArgs args;
        args.width = width;
        args.height = height;
        Plotter plotter(args);
        plotter.addLinkedSubplot(0.3);
        const std::vector<float> y(100, 1.0f);
        LineSettings blue;
        blue.color = {0.0f, 0.0f, 1.0f};
        plotter.line(y, red());
        plotter.line(y, blue);
        plotter.line(y, red(), 1);
        LegendSettings settings;
        settings.position = LegendPosition::topLeft;
        plotter.setLegend(names, settings, 0);
        const Frame f = frame(plotter);
        const LinkedSubplot& top = subplot(plotter);
        const bool small = width == 400;
        EXPECT_EQ(top.legend()->oneLine(top.frameContext()), small) << width;
        const PixelMap map(plotter, subplot(plotter));
        const ViewportRect strip{map.band.x, map.band.y + map.band.height - 60, map.band.width, 60};
        EXPECT_GT(countNear(f, strip, {1, 0, 0, 1}, 40), 100) << width;
        EXPECT_GT(countNear(f, strip, {0, 0, 1, 1}, 40), 100) << width;
        const glm::vec2 box = top.legend()->boxPixels();
        const float line = 2.0f * LegendSettings{}.yItemPad + top.legend()->labelHeight();
        if (small) {
            EXPECT_FLOAT_EQ(box.y, line) << "one line";
            EXPECT_LE(box.x, top.frameContext().plotWidth);
            EXPECT_FLOAT_EQ(top.legend()->shrinkFor(top.frameContext()), 1.0f) << "at the font's size";
        } else {
            EXPECT_GT(box.y, 2.0f * line - 1.0f) << "a line per name";
        }
    }
}

// A legend's glyphs, for the names it cuts.
class LegendText : public ::testing::Test {
protected:
    void SetUp() override {
        plotter.line(y);
        plotter.setLegend(std::vector<std::string>{"x"});
        frame(plotter);
    }
    CharTextureAtlas& glyphs() { return subplot(plotter).legend()->atlas(); }

    const std::vector<float> y = std::vector<float>(10, 1.0f);  // before the plotter that views it
    Plotter plotter;
};

TEST_F(LegendText, NamesAreCutWithAnEllipsisToTheirWidth) {
    CharTextureAtlas& metrics = glyphs();
    const auto width = [&](const std::string& text) { return static_cast<double>(metrics.shape(text).advance); };
    const std::string name = "Moving average";
    EXPECT_EQ(Legend::cutToWidth(name, metrics, width(name)), name);
    EXPECT_EQ(Legend::cutToWidth(name, metrics, width("Moving a...")), "Moving a...");
    EXPECT_EQ(Legend::cutToWidth(name, metrics, width("Moving ...")), "Moving...") << "no blank before the dots";
    EXPECT_EQ(Legend::cutToWidth(name, metrics, width("...") - 1.0), "");
}

// In a pane too small for the names, each keeps enough to be told from the others.
TEST_F(LegendText, CutNamesStayDistinguishable) {
    CharTextureAtlas& metrics = glyphs();
    const double narrow = metrics.shape("M").advance * 2.5;  // room for "M..."
    const std::vector<std::string> names{"Price", "MA 20", "MA 50", "MACD"};
    const std::vector<std::string> cuts = Legend::distinctCuts(names, metrics, narrow);
    EXPECT_EQ(std::set<std::string>(cuts.begin(), cuts.end()).size(), names.size()) << "no two alike";
    EXPECT_EQ(cuts[1], "MA 2...");
    EXPECT_EQ(cuts[2], "MA 5...");
    EXPECT_EQ(cuts[3], "MAC...");
    EXPECT_EQ(Legend::cutToWidth("MA 20", metrics, narrow), "M...") << "what each would be cut to alone";
    EXPECT_EQ(Legend::distinctCuts({"MA", "MA 20"}, metrics, narrow), (std::vector<std::string>{"MA", "MA ..."}))
        << "a name that starts another stays whole";
    EXPECT_EQ(Legend::distinctCuts({"Price", "Volume"}, metrics, 1000.0), (std::vector<std::string>{"Price", "Volume"}));
}

TEST(Panes, FittedDataKeepsItsPixelsOfHeadroomInAShortPane) {
    PlotterArgs args;
    args.width = 240;
    args.height = 180;
    Plotter plotter(args);
    plotter.addLinkedSubplot(0.2);
    const std::vector<float> y{1.0f, 2.0f, 3.0f, 2.0f};
    plotter.line(y, red());
    plotter.line(y, red(), 1);
    frame(plotter);
    const LinkedSubplot& small = subplot(plotter, 1);
    const FrameContext f = small.frameContext();
    // Y units per pixel. In a band of 30 rows with exactly four kept at each end, the span of 2
    // fills 22 rows, so a pixel is about 0.091 and the headroom about 0.36.
    const double perPixel = (f.yMax - f.yMin) / f.bandHeight;
    ASSERT_LT(f.bandHeight, 40);
    // 3 % of the span would be under a pixel here; four pixels are kept.
    EXPECT_GE(f.yMax - 3.0, 4.0 * perPixel - 1e-9);
    EXPECT_GE(1.0 - f.yMin, 4.0 * perPixel - 1e-9);
}

TEST(CompactLabels, VolumeReadsInThousandsByDefaultAndPricesDoNot) {
    Plotter plotter;
    plotter.addLinkedSubplot(0.3);
    const std::vector<float> price(200, 40000.0f);
    std::vector<float> volume;
    for (int i = 0; i < 200; ++i) {
        volume.push_back(20000.0f + 100.0f * static_cast<float>(i));
    }
    plotter.line(price, red());
    plotter.bar(volume, {}, std::nullopt, 1);
    frame(plotter);
    for (const std::string& label : labelsOf(subplot(plotter, 1).axes().yTicks())) {
        EXPECT_TRUE(label == "0" || label.back() == 'K') << label;
    }
    for (const std::string& label : labelsOf(subplot(plotter, 0).axes().yTicks())) {
        EXPECT_NE(label.back(), 'K') << label;
    }
    YAxisSettings plain;
    plain.compactTickLabels = false;
    plotter.setYAxisSettings(plain, 1);
    YAxisSettings compact;
    compact.compactTickLabels = true;
    plotter.setYAxisSettings(compact, 0);
    frame(plotter);
    EXPECT_EQ(labelsOf(subplot(plotter, 1).axes().yTicks()).back().back(), '0');
    EXPECT_EQ(labelsOf(subplot(plotter, 0).axes().yTicks()).back().back(), 'K');
}

TEST(TimeZones, TheCellsDatesFollowTheZoneAndUnknownZonesAreRefused) {
    Plotter plotter;
    std::vector<TimePoint> dates;
    for (int i = 0; i < 48; ++i) {
        // One datapoint an hour for two days, so a datapoint's index is the number of hours since
        // the first midnight UTC.
        dates.push_back(TimePoint(std::chrono::hours(24 * 19'800 + i)));  // from 18 Mar 2024, 00:00 UTC
    }
    const std::vector<float> y(48, 1.0f);
    plotter.line(y, dates);
    const SharedXData& x = subplot(plotter).xData();
    EXPECT_EQ(x.getSingleFormattedLabel(0), "18th Mar 2024, 00:00");
    plotter.setTimeZone("America/New_York");
    // New York is on daylight time by this date, four hours behind UTC, which puts the first
    // datapoint on the evening before.
    EXPECT_EQ(x.getSingleFormattedLabel(0), "17th Mar 2024, 20:00");
    plotter.setTimeZone("Asia/Tokyo");
    EXPECT_EQ(x.getSingleFormattedLabel(0), "18th Mar 2024, 09:00");
    const std::string refused = messageOf<std::invalid_argument>([&] { plotter.setTimeZone("Mars/Olympus"); });
    // rfind() from position 0 tests that the message starts with this text; what follows it is
    // left open.
    EXPECT_EQ(refused.rfind("The time zone \"Mars/Olympus\" is not in the time zone database", 0), 0u) << refused;
    EXPECT_EQ(x.getSingleFormattedLabel(0), "18th Mar 2024, 09:00") << "a refused zone changes nothing";
    plotter.setTimeZone("UTC");
    EXPECT_EQ(x.getSingleFormattedLabel(0), "18th Mar 2024, 00:00");
    // The x ticks of the frame are in the zone too: Tokyo's midnight is 15:00 UTC.
    plotter.setTimeZone("Asia/Tokyo");
    frame(plotter);
    bool midnight = false;
    for (const AxisTick& tick : subplot(plotter).axes().xTicks()) {
        // Tick positions are datapoint indices: 15 hours after midnight UTC on the 18th, Tokyo's
        // clocks, nine hours ahead, reach the 19th.
        midnight = midnight || (tick.label == "Mar 19" && tick.position == 15.0);
    }
    EXPECT_TRUE(midnight);
}

}  // namespace
