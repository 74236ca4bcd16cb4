// The settings operations of Plotter: their checks, and what the next frame shows.
#include "GlTestSupport.h"
#include "ThrownMessage.h"

#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "scene/WindowViewportObject.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/PlotWrapperWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <regex>
#include <stdexcept>

using namespace kestrel;

namespace {

// A sawtooth that starts again every 40 values: ramp(100, 10, 0.5) climbs from 10 to 29.5 at index
// 39 and is back at 10 at index 40. Tests rely on these extremes when they check fitted y ranges.
std::vector<float> ramp(int n, float from, float step) {
    std::vector<float> y(n);
    for (int i = 0; i < n; ++i) {
        y[i] = from + step * static_cast<float>(i % 40);
    }
    return y;
}

// The number in a label is its datapoint's index, so tests can turn a tick label back into a
// position.
std::vector<std::string> dayLabels(int n) {
    std::vector<std::string> labels;
    for (int i = 0; i < n; ++i) {
        labels.push_back("d" + std::to_string(i));
    }
    return labels;
}


// Two linked subplots of 100 datapoints with string x labels.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before bar(), which draws into the subplot with index 1 that this call
        // creates.
        plotter.addLinkedSubplot(0.3);
        plotter.line(prices, labels);
        plotter.bar(volume, {}, std::nullopt, 1);
        utils_withoutValueLine(plotter);  // only the axes' and plots' own pixels counted
    }

    Plotter plotter;
    // Spans 10 to 29.5, which the y-fit test counts on.
    const std::vector<float> prices = ramp(100, 10.0f, 0.5f);
    const std::vector<float> volume = ramp(100, 1.0f, 1.0f);
    const std::vector<std::string> labels = dayLabels(100);
};

TEST_F(SettingsTest, RefusedCallsThrowTheirMessageAndChangeNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    XAxisSettings tooManyTicks;
    // One above the allowed 50.
    tooManyTicks.maxNumTicks = 51;
    XAxisSettings noTicks;
    // Both fields are out of range here, so the message shows which one is checked first.
    noTicks.minNumTicks = 0;
    noTicks.maxNumTicks = 51;
    YAxisSettings badGrid;
    // The length is fine and the second entry is out of range, so the range check has to look past
    // the first.
    badGrid.gridlineColor = std::vector<float>{0.5f, 2.0f};
    CrosshairSettings badCrosshair;
    badCrosshair.fontColor = std::vector<float>{};
    HoverValueSettings badHover;
    // NaN compares false with every number, so a check written as "below 0 or above 1" would let
    // it through. It must be refused as out of range.
    badHover.borderColor = std::vector<float>{nan};
    DrawLineSettings badLine;
    badLine.color = std::vector<float>{1, 1, 1, 1, 1};

    // The call is stored and runs inside messageOf(), which is where its exception is caught.
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    const char* const sizeText = "Color must be an array of length 1-4 (RGBA)";
    const char* const rangeText = "Color RGBA entries must be a value between 0 and 1.";
    // Edge values are used throughout. With two subplots, index 2 is the first too large and -3
    // the first too small. 1e39 is a finite double but exceeds the largest float, about 3.4e38.
    // Equal limits count as reversed, and "d9" with 9 shows that a label and an index naming the
    // same datapoint are compared after being resolved.
    const Case cases[] = {
        {"51 x ticks", [&] { plotter.setXAxisSettings(tooManyTicks); }, "maxNumTicks cannot be bigger than 50."},
        {"0 x ticks first", [&] { plotter.setXAxisSettings(noTicks); }, "minNumTicks must be bigger than 0."},
        {"gridline colour", [&] { plotter.setYAxisSettings(badGrid, 1); }, rangeText},
        {"background size", [&] { plotter.setBackgroundColor({}); },
         "CRITICAL ERROR: Color must be an array of size 1-4 (that will fill RGBA array from left to right)."},
        {"background range", [&] { plotter.setBackgroundColor({2.0f}); },
         "CRITICAL_ERROR: RGBA color must be in the range [0, 1]"},
        {"crosshair colour", [&] { plotter.setCrosshairSettings(badCrosshair); }, sizeText},
        {"hover colour", [&] { plotter.setHoverValueSettings(badHover); }, rangeText},
        {"line colour", [&] { plotter.setDrawLineSettings(badLine); }, sizeText},
        {"subplot index", [&] { plotter.pinYAxis(false, 2); },
         "The `linkedSubplotIdx`: 2 is larger than the number of plots: 2"},
        {"negative index", [&] { plotter.setCameraSettings(CameraSettings{}, -3); },
         "The negative index -3is bigger than the number of subplots: 2"},
        {"NaN y limit", [&] { plotter.setYLimits(std::nan(""), 5.0); },
         "The y limit min must be a finite number within float range, not nan."},
        {"infinite y limit", [&] { plotter.setYLimits(0.0, inf, 0); },
         "The y limit max must be a finite number within float range, not inf."},
        {"y limit beyond float", [&] { plotter.setYLimits(1e39, std::nullopt); },
         "The y limit min must be a finite number within float range, not 1e+39."},
        {"reversed y limits", [&] { plotter.setYLimits(5.0, 5.0); },
         "The y limit min (5) must be below the max (5)."},
        {"x index below", [&] { plotter.setXLimits(-1, 20); },
         "The x limit -1 is outside the datapoints of the plot (0 to 99)."},
        {"x index above", [&] { plotter.setXLimits(5, 100); },
         "The x limit 100 is outside the datapoints of the plot (0 to 99)."},
        {"x label", [&] { plotter.setXLimits(std::string("d7"), std::string("nope")); },
         "The x limit \"nope\" is not a label of the x axis."},
        {"x time point", [&] { plotter.setXLimits(TimePoint(std::chrono::seconds(5)), std::nullopt); },
         "The x limit is a time point, but the x axis has no time points."},
        {"reversed x limits", [&] { plotter.setXLimits(30, 10); },
         "The x limits must be in order: the min (datapoint 30) must come before the max (datapoint 10)."},
        {"empty x span", [&] { plotter.setXLimits(std::string("d9"), 9); },
         "The x limits must be in order: the min (datapoint 9) must come before the max (datapoint 9)."},
    };
    // Drawn before the first refused call, to compare with the frame drawn after the last one.
    const Frame before = frame(plotter);
    for (const Case& c : cases) {
        EXPECT_EQ(messageOf<std::invalid_argument>(c.call), c.message) << c.what;
    }
    const Frame after = frame(plotter);
    EXPECT_EQ(before.bytes, after.bytes);
    // State is checked as well as pixels, since a stored setting need not show in a frame: no x
    // limits were kept, and the second y axis is still pinned.
    EXPECT_FALSE(implOf(plotter).activeRenderManager().view().xLimits.has_value());
    EXPECT_EQ(subplot(plotter, 1).cameraSettings().yAxisMode, YAxisMode::pinned);
}

TEST(SettingsOperations, XLimitsNeedAPlot) {
    Plotter plotter;
    // A runtime_error, not an invalid_argument: 1 and 2 are fine as limits, but the plotter is not
    // ready for them.
    EXPECT_EQ(messageOf<std::runtime_error>([&] { plotter.setXLimits(1, 2); }),
              "Cannot set x limits before a plot is added: the x axis has no datapoints yet.");
}

TEST_F(SettingsTest, XLimitsShowTheirDatapointsAndBoundNavigation) {
    // The same range given by index and by label must lead to the same view.
    for (const auto& [min, max] : {std::pair<Plotter::XLimit, Plotter::XLimit>{5, 25},
                                   {std::string("d5"), std::string("d25")}}) {
        plotter.setXLimits(min, max);
        // The x range is shared, so both subplots must show it.
        for (int i = 0; i < 2; ++i) {
            // The candles at both limits stand whole.
            EXPECT_DOUBLE_EQ(subplot(plotter, i).camera().xMin(), 4.5);
            EXPECT_DOUBLE_EQ(subplot(plotter, i).camera().xMax(), 25.5);
        }
        // The limits are kept as the datapoints themselves. The half spacing of padding belongs to
        // the camera's view alone.
        EXPECT_EQ(implOf(plotter).activeRenderManager().view().xLimits, (std::pair{5.0, 25.0}));
    }
    // The ticks are laid out for the new view: within the tick limits, at datapoints of the
    // view.
    frame(plotter);
    LinkedSubplot& top = subplot(plotter);
    const auto shown = static_cast<int>(top.axes().xTicks().size());
    EXPECT_GE(shown, top.xAxisSettings().options.minNumTicks);
    EXPECT_LE(shown, top.xAxisSettings().options.maxNumTicks);
    for (const std::string& label : labelsOf(top.axes().xTicks())) {
        // Drops the leading "d", so "d12" gives datapoint 12.
        const int day = std::stoi(label.substr(1));
        EXPECT_GE(day, 5) << label;
        EXPECT_LE(day, 25) << label;
    }
    // Panning and zooming out stay within the limits (and half a spacing of padding).
    top.camera().panX(-5.0);
    top.camera().zoomX(4.0, 50.0, 0.5);
    // The 1e-9 absorbs rounding in the pan and zoom arithmetic.
    EXPECT_GE(top.camera().xMin(), 5.0 - 0.5 - 1e-9);
    EXPECT_LE(top.camera().xMax(), 25.0 + 0.5 + 1e-9);

    // Two empty limits lift the bounds and show datapoints 0 to 99 again, with the half spacing on
    // both sides.
    plotter.setXLimits(std::nullopt, std::nullopt);
    EXPECT_DOUBLE_EQ(top.camera().xMin(), -0.5);
    EXPECT_DOUBLE_EQ(top.camera().xMax(), 99.5);
}

TEST(SettingsOperations, XLimitsByTimePoint) {
    Plotter plotter;
    const std::vector<float> y = ramp(50, 1.0f, 1.0f);
    std::vector<TimePoint> dates;
    for (int i = 0; i < 50; ++i) {
        // One point per day, so the date at index i stands for datapoint i.
        dates.push_back(TimePoint(std::chrono::hours(24 * (19'000 + i))));
    }
    plotter.line(y, dates);
    // The date resolves to datapoint 10, hence the left edge at 9.5. The open max falls back to
    // the last datapoint, 49, hence 49.5.
    plotter.setXLimits(dates[10], std::nullopt);
    EXPECT_DOUBLE_EQ(subplot(plotter).camera().xMin(), 9.5);
    EXPECT_DOUBLE_EQ(subplot(plotter).camera().xMax(), 49.5);
}

TEST_F(SettingsTest, YLimitsFixOneSubplotWhileTheOthersKeepFitting) {
    plotter.setYLimits(-100.0, 300.0, 1);
    frame(plotter);
    const Camera& bars = subplot(plotter, 1).camera();
    EXPECT_EQ(subplot(plotter, 1).cameraSettings().yAxisMode, YAxisMode::fixedLimits);
    EXPECT_DOUBLE_EQ(bars.yMin(), -100.0);
    EXPECT_DOUBLE_EQ(bars.yMax(), 300.0);
    // Its ticks were found for the new range; the labels stay inside it.
    LinkedSubplot& lower = subplot(plotter, 1);
    const std::vector<std::string> labels = labelsOf(lower.axes().yTicks());
    // Without this, an axis with no labels would pass the loop below untested.
    ASSERT_GE(labels.size(), 4u);
    for (const std::string& label : labels) {
        EXPECT_GE(std::stod(label), -100.0) << label;
        EXPECT_LE(std::stod(label), 300.0) << label;
    }
    // The prices still fit their visible data (10 to 29.5), with 3 % headroom.
    const Camera& prices = subplot(plotter, 0).camera();
    EXPECT_EQ(subplot(plotter, 0).cameraSettings().yAxisMode, YAxisMode::pinned);
    // The headroom is 3 % of the data's span: 0.03 * (29.5 - 10) = 0.585, added at both ends.
    EXPECT_DOUBLE_EQ(prices.yMin(), 10.0 - 0.585);
    EXPECT_DOUBLE_EQ(prices.yMax(), 29.5 + 0.585);

    // Camera settings leave the fixed limits in force.
    CameraSettings fast;
    fast.wheelSpeed = 0.01;
    // No index is given, and the new wheel speed reaches subplot 0, while subplot 1 must keep its
    // mode and its limit of -100.
    plotter.setCameraSettings(fast);
    EXPECT_EQ(subplot(plotter, 1).cameraSettings().yAxisMode, YAxisMode::fixedLimits);
    EXPECT_DOUBLE_EQ(subplot(plotter, 1).cameraSettings().yMinLimit, -100.0);
    EXPECT_DOUBLE_EQ(subplot(plotter, 0).cameraSettings().options.wheelSpeed, 0.01);
}

TEST_F(SettingsTest, PinningAndLinking) {
    // Negative indices count from the end, so -1 is the second of the two subplots and the first
    // stays pinned.
    plotter.pinYAxis(false, -1);
    EXPECT_EQ(subplot(plotter, 0).cameraSettings().yAxisMode, YAxisMode::pinned);
    EXPECT_EQ(subplot(plotter, 1).cameraSettings().yAxisMode, YAxisMode::unpinned);
    // Pins the axis unpinned above, so both are pinned when linking is tested and the unpinned
    // modes seen afterwards come from linkYAxes().
    plotter.pinYAxis(true);
    EXPECT_EQ(subplot(plotter, 1).cameraSettings().yAxisMode, YAxisMode::pinned);
    // Linking, on or off, unpins every y axis.
    plotter.linkYAxes(false);
    EXPECT_FALSE(implOf(plotter).activeRenderManager().view().linkYAxes);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(subplot(plotter, i).cameraSettings().yAxisMode, YAxisMode::unpinned);
    }
    plotter.linkYAxes(true);
    EXPECT_TRUE(implOf(plotter).activeRenderManager().view().linkYAxes);
}

TEST_F(SettingsTest, AxisSettingsShowInTheNextFrame) {
    const Configs& configs = implOf(plotter).activeCell().configs();
    // The plot area of the top subplot: it starts above the 0.3 that SetUp gave to the linked one
    // and takes the remaining 0.7.
    const ViewportRect band = viewportOf(plotter).layout().linkedSubplotPlotRect(0.3, 0.7);
    const glm::vec4 grid = configs.yAxisSettings.gridlineColor;
    // Shows that gridlines can be found by this colour and tolerance, so that the count of 0
    // further down means they are gone.
    EXPECT_GT(countNear(frame(plotter), band, grid, 2), 1000);

    XAxisSettings x;
    // Gridlines of both axes are switched off, because the band is searched as a whole.
    x.showGridline = false;
    YAxisSettings y;
    y.showGridline = false;
    y.fontColor = std::vector<float>{1.0f, 0.0f, 0.0f};
    y.tickLabelDecimalPlaces = 0;
    plotter.setXAxisSettings(x);
    // Index 0 limits this to the top subplot, which the red label counts below depend on.
    plotter.setYAxisSettings(y, 0);
    const Frame f = frame(plotter);
    EXPECT_EQ(countNear(f, band, grid, 2), 0);
    // The strip to the right of the plot area, where the y labels stand, starting 2 pixels past
    // its edge.
    const ViewportRect rightMargin{band.width + 2, band.y, f.width - band.width - 2, band.height};
    // The tolerance is far wider than for the gridlines, so label pixels that are not pure red
    // count too.
    EXPECT_GT(countNear(f, rightMargin, {1, 0, 0, 1}, 60), 20) << "red labels of the top subplot";
    // Runs from y = 30 to band.y - 10, which keeps clear of the window's bottom and of the border
    // with the top subplot, whose red labels must not be counted here.
    const ViewportRect lowerMargin{band.width + 2, 30, f.width - band.width - 2, band.y - 40};
    EXPECT_EQ(countNear(f, lowerMargin, {1, 0, 0, 1}, 60), 0) << "the lower subplot keeps its colour";
    LinkedSubplot& top = subplot(plotter);
    for (const std::string& label : labelsOf(top.axes().yTicks())) {
        // A full match of an optional minus and digits, so a decimal point in any label fails it.
        EXPECT_TRUE(std::regex_match(label, std::regex(R"(-?\d+)"))) << label;
    }
}

TEST(SettingsOperations, BackgroundOfTheActiveCellOnly) {
    Plotter plotter;
    // The new cell at row 0, column 1 becomes the active one, so the background set next belongs
    // to it and not to the first cell.
    plotter.addSubplot(0, 1, 1, 1);
    plotter.setBackgroundColor({0.0f, 0.0f, 0.0f});
    const Frame right = Frame::from(plotter._grabFrameBuffer(0, 1));
    const Frame left = Frame::from(plotter._grabFrameBuffer(0, 0));
    EXPECT_TRUE(near(right.at(5, 5), {0, 0, 0, 255}, 1)) << describe(right.at(5, 5));
    // The left cell must still show the plotter's configured background. The tolerance of 1 allows
    // for rounding to bytes.
    EXPECT_TRUE(near(left.at(5, 5), toBytes(implOf(plotter).configs().backgroundColor), 1))
        << describe(left.at(5, 5));
}

TEST(SettingsOperations, InteractionSettingsAreConvertedAndKept) {
    PlotterArgs dark;
    dark.colorMode = ColorMode::dark;
    Plotter plotter(dark);
    CrosshairSettings crosshair;
    crosshair.linewidth = 2.0;
    // Short colours fill RGBA from the left: the two entries set red and green, blue stays 0 and
    // alpha 1, giving (0, 1, 0, 1).
    crosshair.lineColor = std::vector<float>{0.0f, 1.0f};
    plotter.setCrosshairSettings(crosshair);
    HoverValueSettings hover;
    hover.displayMode = DisplayMode::off;
    plotter.setHoverValueSettings(hover);
    DrawLineSettings line;
    line.linewidth = 0.5f;
    plotter.setDrawLineSettings(line);

    const CentralOpenGlWidget& gl = glWidgetAt(plotter, 0, 0);
    EXPECT_DOUBLE_EQ(gl.crosshairSettings().options.linewidth, 2.0);
    EXPECT_EQ(gl.crosshairSettings().lineColor, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(gl.hoverValueSettings().options.displayMode, DisplayMode::off);
    // The font colour was not set above, so the light grey of the dark mode must survive the
    // conversion.
    EXPECT_EQ(gl.hoverValueSettings().fontColor, glm::vec4(0.843f, 0.843f, 0.843f, 1));
    EXPECT_FLOAT_EQ(gl.drawLineSettings().options.linewidth, 0.5f);
}

TEST(FrameCapture, CellsAddedSinceTheLastEventLoopAreLaidOut) {
    Plotter plotter;
    const Frame whole = Frame::from(plotter._grabFrameBuffer(0, 0));
    // No event loop runs between this call and the grabs, so the grab itself has to bring the
    // layout up to date.
    plotter.addSubplot(0, 1, 1, 1);
    const Frame right = Frame::from(plotter._grabFrameBuffer(0, 1));
    const Frame left = Frame::from(plotter._grabFrameBuffer(0, 0));
    EXPECT_EQ(right.height, whole.height);
    EXPECT_EQ(left.width, right.width);
    // The bounds ask for roughly half the former width without fixing how much goes to anything
    // between the cells.
    EXPECT_LT(left.width, whole.width * 2 / 3);
    EXPECT_GT(left.width, whole.width / 3);
}

TEST(TickLabels, TheYMarginGrowsToHoldTheWidestLabelAndNeverShrinks) {
    Plotter plotter;
    const std::vector<float> big = ramp(300, 30000.0f, 0.01f);  // labels as 30000.25
    plotter.line(big);
    const Frame f = frame(plotter);
    // Read after the frame, since the margin depends on the labels drawn. It is a copy, so it
    // keeps this width for the comparison at the end.
    const ViewportLayout layout = viewportOf(plotter).layout();
    EXPECT_GT(layout.widthMarginSize, 50);
    // Nothing is drawn in the last columns of the window: the labels end before them.
    const glm::vec4 background = implOf(plotter).configs().backgroundColor;
    EXPECT_EQ(countInk(f, {f.width - 2, 0, 2, f.height}, background), 0);
    // The margin must contain ink, or the empty columns checked above would prove nothing.
    EXPECT_GT(countInk(f, {f.width - layout.widthMarginSize, 0, layout.widthMarginSize, f.height}, background), 100);

    // Smaller values in view keep the margin as it is.
    subplot(plotter).camera().panX(-10.0);
    frame(plotter);
    EXPECT_EQ(viewportOf(plotter).layout().widthMarginSize, layout.widthMarginSize);
}

TEST(TickLabels, YLabelsAtTheBandEdgesAreWholeOrNotDrawn) {
    Plotter plotter;
    const std::vector<float> y = ramp(100, 0.0f, 0.25f);
    plotter.line(y);
    // These are the exact extremes of the data: 0.25 * 39 = 9.75.
    plotter.setYLimits(0.0, 9.75);  // ticks at the view's edges
    frame(plotter);
    LinkedSubplot& s = subplot(plotter);
    const FrameContext context = s.frameContext();
    const std::vector<std::string> all = labelsOf(s.axes().yTicks());
    const std::vector<std::string> whole = s.axes().wholeYTickLabels(context);
    // Both lists have one entry per tick. A label that would be cut off is an empty string rather
    // than left out, so indices still match.
    ASSERT_EQ(all.size(), whole.size());
    ASSERT_GE(all.size(), 4u);
    EXPECT_DOUBLE_EQ(s.axes().yTicks().front().position, context.yMin) << "a tick on the bottom edge";
    // Centred on the bottom edge, this label would be half outside the band, so it is blanked.
    EXPECT_TRUE(whole.front().empty());
    // Skips the first label, checked above, and the last, which may lie too close to the top edge
    // to be whole. The size check above leaves at least two in between.
    for (std::size_t i = 1; i + 1 < whole.size(); ++i) {
        EXPECT_EQ(whole[i], all[i]);
    }
}

}  // namespace
