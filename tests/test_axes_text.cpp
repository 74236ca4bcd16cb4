// Axes, ticks, gridlines, tick labels and legends in captured frames, the glyph atlas,
// and the title, label and legend operations.
#include "ThrownMessage.h"
#include "GlTestSupport.h"

#include "charts/shaders/CharTextureAtlas.h"
#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/PlotWrapperWidget.h"
#include "widgets/VerticalLabel.h"

#include <date/date.h>
#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>
#include <regex>
#include <stdexcept>

using namespace kestrel;

namespace {

// Changes the public fields of a subplot's axis settings the way a settings operation would.
template <class Change>
void changeXAxis(LinkedSubplot& s, Change change) {
    // Works on a copy: the settings are read out, the callback alters the copy's options, and the
    // whole set is handed back through the setter. Altering the copy alone would leave the subplot
    // as it was.
    BackendAxisSettings settings = s.xAxisSettings();
    change(settings.options);
    s.setXAxisSettings(settings);
}

// The y twin of changeXAxis, with the same read, alter and hand back steps. The callback sees only
// the options part, so the rest of the settings goes back unchanged.
template <class Change>
void changeYAxis(LinkedSubplot& s, Change change) {
    BackendAxisSettings settings = s.yAxisSettings();
    change(settings.options);
    s.setYAxisSettings(settings);
}

// The GL error flag of the cell's context.
GLenum glErrorOf(Plotter& plotter) {
    // glGetError answers for whichever context is current, so the cell's own context has to be
    // made current first. Reading the flag also clears it, so a second call reports only errors
    // raised since the first.
    glWidgetAt(plotter, 0, 0).makeGlCurrent();
    return glGetError();
}

// A repeatable curve that stays between 5 and 15. One period is 2 pi / 0.05, about 126 datapoints,
// so 300 of them show a little over two waves.
std::vector<float> wave(int n) {
    std::vector<float> y(n);
    for (int i = 0; i < n; ++i) {
        y[i] = 10.0f + 5.0f * std::sin(i * 0.05f);
    }
    return y;
}

// Rows (or columns) of the rectangle at least 80 % covered by the colour.
int fullLines(const Frame& f, const ViewportRect& r, glm::vec4 color, bool rows) {
    // The outer loop walks the lines being judged and the inner one the pixels along each line;
    // the rows flag only swaps which of the two is x.
    int lines = 0;
    const int outer = rows ? r.height : r.width;
    const int inner = rows ? r.width : r.height;
    for (int i = 0; i < outer; ++i) {
        int hits = 0;
        for (int j = 0; j < inner; ++j) {
            const int x = rows ? r.x + j : r.x + i;
            const int y = rows ? r.y + i : r.y + j;
            hits += near(f.atGl(x, y), toBytes(color), 3);
        }
        // The 80 % test in whole numbers, without a division: a line of 500 pixels needs 400 hits,
        // as 400 * 10 equals 500 * 8. The slack lets a gridline count although the curve covers
        // part of it. With an inner length of zero the test holds for each line, so the rectangle
        // must not be empty.
        lines += hits * 10 >= inner * 8;
    }
    return lines;
}

// One red line of 300 datapoints in a default plotter, shared by the axis tests. GoogleTest builds
// a new fixture for each test, so settings changed in one do not reach the next.
class AxesFrames : public ::testing::Test {
protected:
    void SetUp() override {
        LineSettings line;
        line.color = {1.0f, 0.0f, 0.0f};
        plotter.line(values, line);
    }
    // Grabbing draws the cell. Tests that go on to read ticks or labels from the axes call this
    // for the drawing alone and drop the picture.
    Frame frame() { return Frame::from(plotter._grabFrameBuffer(0, 0)); }
    ViewportLayout layout() { return viewportOf(plotter).layout(); }
    FrameContext context() { return subplot(plotter).frameContext(); }
    ViewportRect plotArea() { return layout().linkedSubplotPlotRect(0.0, 1.0); }

    Plotter plotter;
    std::vector<float> values = wave(300);
    // A reference into the plotter's implementation. Members are initialised in the order they are
    // declared, so this has to stay below plotter.
    const Configs& configs = implOf(plotter).configs();
};

TEST_F(AxesFrames, TickLabelsSitInTheRightAndBottomMargins) {
    const Frame f = frame();
    const ViewportLayout l = layout();
    const ViewportRect band = plotArea();
    // Both margins start 4 pixels away from the plot area, so that the axis lines at its edge do
    // not count as label ink. The right one also leaves out 5 pixels at top and bottom.
    const ViewportRect rightMargin{band.width + 4, band.y + 5, l.windowWidth - band.width - 4, band.height - 10};
    const ViewportRect bottomMargin{0, 0, band.width, band.y - 4};
    EXPECT_GT(countInk(f, rightMargin, configs.backgroundColor), 150);
    EXPECT_GT(countInk(f, bottomMargin, configs.backgroundColor), 100);
    // The y labels are the tick values, with the decimals the step needs (a step of one here).
    for (const AxisTick& tick : subplot(plotter).axes().yTicks()) {
        // The cast drops any fraction, so this holds only while the ticks are whole numbers: a
        // tick at 7 must read "7", and "7.0" would fail.
        EXPECT_EQ(tick.label, std::to_string(static_cast<int>(tick.position)));
    }
}

// A minus is a glyph one pixel thin: wherever a negative y label's tick falls between pixel
// rows, its glyphs stand on whole rows, so the minus is drawn as dark as the digits, never
// blurred over two rows or lost (window heights that put the ticks at many fractions).
TEST(AxesText, TheMinusOfEveryNegativeYLabelIsDrawnWhole) {
    std::vector<float> sine(200);
    for (std::size_t i = 0; i < sine.size(); ++i) {
        // The argument runs from 0 to 9.95, past the sine's lowest point near 4.71, so the curve
        // reaches about -1 and the axis has negative ticks to look at.
        sine[i] = std::sin(static_cast<float>(i) / 20.0f);
    }
    int checked = 0;
    for (const int height : {337, 350, 351, 362, 375, 388}) {
        PlotterArgs args;
        args.width = 500;
        args.height = height;
        Plotter plotter(args);
        plotter.line(sine);
        const Frame f = Frame::from(plotter._grabFrameBuffer(0, 0));
        const PixelMap map(plotter, subplot(plotter));
        const glm::vec4 background = implOf(plotter).configs().backgroundColor;
        const ViewportLayout l = viewportOf(plotter).layout();
        const auto darkness = [&](int x, int y) {
            const glm::ivec4 c = f.atGl(x, y);
            // Distance from white summed over the three channels: white gives 0, black 765, and a
            // grey of 200 gives 165. It reads dark text on a light background.
            return 255.0 * 3 - (c.r + c.g + c.b);
        };
        for (const AxisTick& tick : subplot(plotter).axes().yTicks()) {
            if (tick.label.empty() || tick.label.front() != '-') {
                continue;
            }
            const int row = map.row(tick.position);
            // The label's leftmost ink is its minus; its digits follow.
            int minusColumn = -1;
            double darkestDigit = 0.0;
            // Scans columns from left to right and stops after the first one holding a pixel
            // darker than 60. The start, 3 pixels past the plot area, keeps clear of the axis
            // line, which would otherwise be taken for the minus.
            for (int x = map.band.x + map.band.width + 3; x < l.windowWidth && minusColumn < 0; ++x) {
                for (int y = row - 8; y <= row + 8; ++y) {
                    if (darkness(x, y) > 60.0) {
                        minusColumn = x;
                    }
                }
            }
            ASSERT_GE(minusColumn, 0) << tick.label << " at height " << height;
            // Skips six columns to leave the minus behind, then looks at up to 24 columns of
            // digits, cut off at the window's edge. With the minus at column 450 of 500 it reads
            // columns 456 to 479.
            for (int x = minusColumn + 6; x < std::min(l.windowWidth, minusColumn + 30); ++x) {
                for (int y = row - 8; y <= row + 8; ++y) {
                    darkestDigit = std::max(darkestDigit, darkness(x, y));
                }
            }
            double darkestMinus = 0.0;
            for (int x = minusColumn; x < minusColumn + 3; ++x) {
                for (int y = row - 8; y <= row + 8; ++y) {
                    darkestMinus = std::max(darkestMinus, darkness(x, y));
                }
            }
            // The digits of the same label are the yardstick, so the check does not depend on the
            // font colour. If they reach 700 the minus must pass 560; one spread evenly over two
            // rows would reach only about 350.
            EXPECT_GT(darkestMinus, 0.8 * darkestDigit) << tick.label << " at height " << height;
            ++checked;
        }
    }
    // Guards against a test that passes because it found nothing to check: 13 labels over six
    // heights means more than two negative labels per height on average.
    EXPECT_GT(checked, 12);
}

TEST_F(AxesFrames, GridlinesCrossThePlotAreaAndSwitchOff) {
    const ViewportRect band = plotArea();
    // The y axis's gridline colour serves for both directions below, so the count of vertical
    // lines relies on the x gridlines being drawn in that same colour.
    const glm::vec4 grid = configs.yAxisSettings.gridlineColor;
    Frame f = frame();
    EXPECT_GE(fullLines(f, band, grid, true), 3) << "horizontal gridlines";
    EXPECT_GE(fullLines(f, band, grid, false), 3) << "vertical gridlines";

    changeYAxis(subplot(plotter), [](AxisSettings& a) { a.showGridline = false; });
    changeXAxis(subplot(plotter), [](AxisSettings& a) { a.showGridline = false; });
    f = frame();
    EXPECT_EQ(fullLines(f, band, grid, true), 0);
    EXPECT_EQ(fullLines(f, band, grid, false), 0);
    // fullLines ignores a line covered for less than 80 %, so single pixels are counted too, which
    // would show up leftover pieces of a gridline.
    EXPECT_EQ(countNear(f, band, grid, 2), 0);
}

TEST_F(AxesFrames, XTicksHangBelowThePlotAndSwitchOff) {
    const ViewportRect band = plotArea();
    // Just below the x axis line: only ticks live there (labels start lower down).
    const ViewportRect underAxis{0, band.y - 3, band.width, 2};
    const glm::vec4 axis = configs.xAxisSettings.axisColor;
    // The strip is two rows high, so a tick one pixel wide adds 2 and three such ticks reach the 6
    // asked for. This count also gives the zero below its meaning.
    EXPECT_GE(countNear(frame(), underAxis, axis, 8), 6);
    changeXAxis(subplot(plotter), [](AxisSettings& a) { a.showTicks = false; });
    EXPECT_EQ(countNear(frame(), underAxis, axis, 8), 0);
}

TEST_F(AxesFrames, TicksStayOnTheirValuesWhileTheViewPans) {
    frame();
    LinkedSubplot& s = subplot(plotter);
    // Copies, not references: the second frame may change the axes' own ticks, and the comparison
    // needs those of the first.
    const std::vector<AxisTick> x = s.axes().xTicks();
    const std::vector<AxisTick> y = s.axes().yTicks();
    ASSERT_GE(x.size(), 4u);
    ASSERT_GE(y.size(), 4u);
    s.pinYAxis(false);
    s.camera().panX(0.013);
    s.camera().panY(0.021, false);
    frame();
    // Ticks move with the data, not with the view: those still in view are the same.
    const auto kept = [](const std::vector<AxisTick>& before, const std::vector<AxisTick>& after) {
        int same = 0;
        for (const AxisTick& tick : after) {
            for (const AxisTick& old : before) {
                // Positions are compared with == on purpose. A tick has to come out bit for bit
                // the same after the pan, which positions counted up from the moving edge of the
                // view would not reliably do.
                same += tick.position == old.position && tick.label == old.label;
            }
        }
        return same;
    };
    // One tick may leave the view during the small pan; with six ticks before, at least five must
    // be found again.
    EXPECT_GE(kept(x, s.axes().xTicks()), static_cast<int>(x.size()) - 1);
    EXPECT_GE(kept(y, s.axes().yTicks()), static_cast<int>(y.size()) - 1);
}

TEST_F(AxesFrames, DecimalsFollowTheStepUnlessFixed) {
    LinkedSubplot& s = subplot(plotter);
    s.pinYAxis(false);
    s.camera().setYView(10.0, 10.5);
    frame();
    // Ticks 0.05 apart: two decimals.
    for (const std::string& label : labelsOf(s.axes().yTicks())) {
        // regex_match has to match the whole label, so "10.05" passes while "10.5" and "10.050"
        // both fail.
        EXPECT_TRUE(std::regex_match(label, std::regex(R"(10\.\d\d)"))) << label;
    }
    changeYAxis(s, [](AxisSettings& a) { a.tickLabelDecimalPlaces = 0; });
    frame();
    for (const std::string& label : labelsOf(s.axes().yTicks())) {
        // With no decimals the ticks from 10 to 10.5 all read "10". The fixed setting wins over
        // the step even though neighbouring labels then look alike.
        EXPECT_EQ(label, "10");
    }
}

TEST_F(AxesFrames, FiftyTicksKeepDrawing) {
    changeXAxis(subplot(plotter), [](AxisSettings& a) { a.maxNumTicks = 50; a.initNumTicks = 50; });
    changeYAxis(subplot(plotter), [](AxisSettings& a) { a.maxNumTicks = 50; a.initNumTicks = 50; });
    frame();
    EXPECT_EQ(glErrorOf(plotter), static_cast<GLenum>(GL_NO_ERROR));
    // The lower bound shows that the raised counts took effect, and the upper one that the limit
    // still holds.
    EXPECT_GT(subplot(plotter).axes().yTicks().size(), 20u);
    EXPECT_LE(subplot(plotter).axes().yTicks().size(), 50u);
}

TEST(AxesTimeLabels, DailyDatesAreTickedAtTheFirstDayOfEachMonth) {
    Plotter plotter;
    std::vector<TimePoint> dates;
    for (int i = 0; i < 400; ++i) {
        // Midnights UTC, counted in days since 1970: day 19000 is 8 January 2022, and the 400 days
        // run to 11 February 2023, so a change of year lies within the series.
        dates.push_back(TimePoint(std::chrono::hours(24 * (19'000 + i))));
    }
    const std::vector<float> y = wave(400);
    plotter.line(y, dates);
    plotter._grabFrameBuffer(0, 0);
    // 150 days in view: months, on the 1st (every day has a datapoint).
    const std::vector<AxisTick> ticks = subplot(plotter).axes().xTicks();
    ASSERT_GE(ticks.size(), 4u);
    for (const AxisTick& tick : ticks) {
        EXPECT_TRUE(std::regex_match(tick.label, std::regex(R"([A-Z][a-z]{2}( \d{4})?)"))) << tick.label;
        // A tick's position is the index of a datapoint, so the full label of that datapoint can
        // be looked up. rfind with position 0 tests only the start of the text, so "21st " is not
        // taken for "1st ".
        EXPECT_TRUE(subplot(plotter).xData().getSingleFormattedLabel(static_cast<int>(tick.position)).rfind("1st ", 0) == 0)
            << tick.label;
    }
}

TEST(AxesTextLimits, LongAndNonAsciiLabelsAreDrawnWithinTheirBuffers) {
    Plotter plotter;
    std::vector<std::string> labels;
    for (int i = 0; i < 300; ++i) {
        // The e with an acute accent takes two bytes in UTF-8, so bytes and characters differ:
        // label 0 has 107 bytes but 106 characters. Each label alone is thus longer than a hundred
        // glyphs.
        labels.push_back("label \xc3\xa9 number " + std::to_string(i) + std::string(90, 'x'));
    }
    const std::vector<float> y = wave(300);
    plotter.line(y, labels);
    const Frame f = Frame::from(plotter._grabFrameBuffer(0, 0));
    LinkedSubplot& s = subplot(plotter);
    // The labels drawn (those of over 100 characters that fit side by side) need room for
    // more than a hundred glyphs, and the buffer has grown to hold them.
    int written = 0;
    const AxesObject::XTickLabels fitting = s.axes().fittingXTickLabels(s.frameContext());
    // Lays out the same labels with the same shifts as the frame just drawn, to learn how many
    // floats they take. Labels without room are empty strings and add nothing.
    const std::vector<float> drawn = AxisTickLabels::layoutLabels(fitting.labels, s.tickLabels().atlas(),
                                                                  true, true, written, fitting.shifts);
    EXPECT_GT(written, 100);
    EXPECT_GE(s.tickLabels().bufferCapacityFloats(true), static_cast<int>(drawn.size()));
    EXPECT_EQ(glErrorOf(plotter), static_cast<GLenum>(GL_NO_ERROR));
    const ViewportRect band = viewportOf(plotter).layout().linkedSubplotPlotRect(0.0, 1.0);
    EXPECT_GT(countInk(f, {0, 0, band.width, band.y - 4}, implOf(plotter).configs().backgroundColor), 100);
}

TEST(AxesEmptySubplot, ALinkedSubplotWithoutPlotsDrawsOnlyItsAxisLine) {
    Plotter plotter;
    plotter.addLinkedSubplot(0.4);
    const std::vector<float> y = wave(300);
    // Without a subplot index the line goes to the main subplot, which leaves the added one, index
    // 1, without plots.
    plotter.line(y);
    const Frame f = Frame::from(plotter._grabFrameBuffer(0, 0));
    LinkedSubplot& lower = subplot(plotter, 1);
    const ViewportRect band = viewportOf(plotter).layout().linkedSubplotPlotRect(0.0, 0.4);
    // No gridlines or labels in the empty band: only the shared x gridlines cross it.
    EXPECT_EQ(fullLines(f, {band.x, band.y + 2, band.width, band.height - 4}, lower.yAxisSettings().gridlineColor,
                        true),
              0);
    // Three columns around the plot area's right edge, so the axis line need not fall on one exact
    // column. In a band 100 pixels high a one pixel line gives up to 96 hits where more than 50
    // are needed.
    const ViewportRect axisColumn{band.width - 1, band.y + 2, 3, band.height - 4};
    EXPECT_GT(countNear(f, axisColumn, lower.yAxisSettings().axisColor, 8), band.height / 2);
}

class LegendFrames : public ::testing::Test {
protected:
    void SetUp() override {
        LineSettings line;
        line.color = {1.0f, 0.0f, 0.0f};
        line.width = 0.3;
        plotter.line(values, line);
        utils_withoutValueLine(plotter);  // the corner is the legend's alone
    }
    // The top-left corner of the plot area, the one clear of the data.
    ViewportRect corner() {
        const ViewportRect band = viewportOf(plotter).layout().linkedSubplotPlotRect(0.0, 1.0);
        // GL rows count upwards, so the rectangle's y is its lower edge: the top of the plot area
        // less the 40 pixels of its height.
        return {band.x, band.y + band.height - 40, 150, 40};
    }
    Frame frame() { return Frame::from(plotter._grabFrameBuffer(0, 0)); }

    Plotter plotter;
    // Low but for the newest datapoint: only the top left corner is clear of the line.
    std::vector<float> values = [] {
        // 299 datapoints at 1 and a last one at 2: the line keeps to the bottom and rises only
        // between the last two datapoints, at the right-hand end.
        std::vector<float> v(300, 1.0f);
        v.back() = 2.0f;
        return v;
    }();
};

TEST_F(LegendFrames, TextAndSwatchAppearInTheTopLeftCorner) {
    const glm::vec4 red{1, 0, 0, 1};
    const glm::vec4 font = implOf(plotter).configs().xAxisSettings.fontColor;
    // No red in the corner beforehand, so red found there later can only come from the swatch.
    EXPECT_EQ(countNear(frame(), corner(), red), 0);

    ::testing::internal::CaptureStdout();
    plotter.setLegend(std::vector<std::string>{"Alpha"});
    const Frame f = frame();
    // The capture spans setLegend and the grab, because setLegend leaves a GL task that may run
    // only when the cell is drawn. The exact text also shows that the line is printed once.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "NUM LABELS: 1\n");
    LinkedSubplot& s = subplot(plotter);
    ASSERT_NE(s.legend(), nullptr);
    const glm::vec2 box = s.legend()->boxPixels();
    // Swatch 35 x 7.5 pixels in the line's colour, text in the font colour.
    EXPECT_GE(countNear(f, corner(), red), 35 * 6);
    EXPECT_GT(countNear(f, corner(), font, 40), 20);
    // One label: a pad of 2 above and 2 below plus the label's height. There is no gap between
    // lines to add, as that needs a second label.
    EXPECT_FLOAT_EQ(box.y, 2.0f * 2.0f + s.legend()->labelHeight());
    EXPECT_EQ(s.legend()->items().front().leftColor, red);
}

TEST_F(LegendFrames, EachSetLegendReplacesThePreviousOne) {
    plotter.setLegend(std::vector<std::string>{"Alpha"});
    frame();
    LegendItem item{"Beta", {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}};
    plotter.setLegend(std::vector<LegendItem>{item}, std::nullopt, 0);
    const Frame f = frame();
    // The line is still red but keeps clear of this corner, so red here would be the first
    // legend's swatch.
    EXPECT_EQ(countNear(f, corner(), {1, 0, 0, 1}), 0);
    // A gradient from blue at the left end to green at the right end.
    EXPECT_GT(countNear(f, corner(), {0, 0, 1, 1}, 40), 5);
    EXPECT_GT(countNear(f, corner(), {0, 1, 0, 1}, 40), 5);
    EXPECT_EQ(subplot(plotter).legend()->items().front().label, "Beta");
}

// Glyph atlases are made once per context, font and size: legends of one font share one.
TEST_F(LegendFrames, LegendsOfOneFontAndSizeShareTheContextsAtlas) {
    plotter.addLinkedSubplot(0.5);
    plotter.line(values, {}, std::nullopt, 1);
    plotter.setLegend(std::vector<std::string>{"Alpha"}, std::nullopt, 0);
    plotter.setLegend(std::vector<std::string>{"Beta"}, std::nullopt, 1);
    LegendSettings larger;
    larger.fontSize = 20;
    // The legends are set up by queued GL tasks, so a frame has to be drawn before their atlases
    // are read.
    frame();
    const CharTextureAtlas* first = &subplot(plotter, 0).legend()->atlas();
    EXPECT_EQ(first, &subplot(plotter, 1).legend()->atlas());
    plotter.setLegend(std::vector<std::string>{"Beta"}, larger, 1);
    frame();
    EXPECT_NE(first, &subplot(plotter, 1).legend()->atlas());
    // The first atlas must outlive subplot 1's change to a larger font, as subplot 0 still draws
    // with it. The pointer taken earlier is followed here, and the swatch count below checks that
    // this legend still draws.
    EXPECT_EQ(first->textureId(), subplot(plotter, 0).legend()->atlas().textureId());
    EXPECT_GT(countNear(frame(), corner(), {1, 0, 0, 1}), 35 * 6);
}

// A label wider than the pane fits its buffer, and is cut to the pane's width.
TEST_F(LegendFrames, LongLabelsFitTheirBuffer) {
    plotter.setLegend(std::vector<std::string>{std::string(120, 'W')});
    frame();
    EXPECT_EQ(glErrorOf(plotter), static_cast<GLenum>(GL_NO_ERROR));
    const double plotWidth = subplot(plotter).frameContext().plotWidth;
    const float width = subplot(plotter).legend()->boxPixels().x;
    EXPECT_LE(width, plotWidth);
    // The cut may not take away more than it has to: in a plot 500 pixels wide the box must be
    // over 450 less the two side pads, and at most 500.
    EXPECT_GT(width, 0.9 * plotWidth - 2.0 * LegendSettings{}.xBoxPad);
}

TEST(LegendChecks, RefuseBadCallsBeforeAnythingChanges) {
    Plotter plotter;
    plotter.addLinkedSubplot(0.3);
    const std::vector<float> y(20, 1.0f);
    plotter.line(y);
    plotter.line(y);
    const std::vector<int> x{3};
    const std::vector<float> marker{2.0f};
    // Scatter plots count as well as lines, so subplot 0 now has three plots and a legend for it
    // needs three labels.
    plotter.scatter(x, marker);

    EXPECT_EQ(messageOf<std::invalid_argument>(
                  [&] { plotter.setLegend(std::vector<std::string>{"A", "B"}, std::nullopt, 0); }),
              "The number of labels in the legend being set must equal the number of plots. \nThere are 2 labels, "
              "but 3 plots.");
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.setLegend(std::vector<std::string>{"A"}, {}, 2); }),
              "The `linkedSubplotIdx`: 2 is larger than the number of plots: 2");
    // Both the text and the index 5 are wrong here, and the message is about the text, so the
    // labels are checked before the index. The byte \xc3 opens a two byte character that never
    // follows, and it stands at offset 1.
    EXPECT_EQ(messageOf<std::invalid_argument>([&] {
                  plotter.setLegend(std::vector<std::string>{"A", "B\xc3", "C"}, std::nullopt, 5);
              }),
              "Text is not valid UTF-8 at byte 1");
    // Three items for three plots, so the count passes and the empty right colour of the first
    // item is what gets refused.
    const std::vector<LegendItem> badRight{{"A", {1.0f}, {}}, {"B", {1.0f}, {1.0f}}, {"C", {1.0f}, {1.0f}}};
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.setLegend(badRight, std::nullopt, 0); }),
              "Color must be an array of length 1-4 (RGBA)");
    LegendSettings badBox;
    badBox.boxColor = {2.0f};
    EXPECT_EQ(messageOf<std::invalid_argument>(
                  [&] { plotter.setLegend(std::vector<std::string>{"A", "B", "C"}, badBox, 0); }),
              "Color RGBA entries must be a value between 0 and 1.");
    // None of the refused calls has queued work for the GL context; the accepted call at the end
    // leaves exactly one task, still waiting because no frame is drawn.
    EXPECT_EQ(glWidgetAt(plotter, 0, 0).pendingGlTasks(), 0u);

    // -1 (the default) is the bottom subplot.
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.setLegend(std::vector<std::string>{"A"}); }),
              "The number of labels in the legend being set must equal the number of plots. \nThere are 1 labels, "
              "but 0 plots.");
    plotter.setLegend(std::vector<std::string>{"A", "B", "C"}, LegendSettings{}, 0);
    EXPECT_EQ(glWidgetAt(plotter, 0, 0).pendingGlTasks(), 1u);
}

TEST(LabelOperations, DefaultsAndColourChecks) {
    Plotter plotter;
    plotter.setTitle("Prices");
    plotter.setXLabel("Date");
    plotter.setYLabel("Value");
    PlotWrapperWidget& cell = cellAt(plotter, 0, 0);
    EXPECT_EQ(cell.titleLabel()->font().weight(), QFont::ExtraBold);
    EXPECT_EQ(cell.titleLabel()->font().pointSize(), 12);
    EXPECT_EQ(cell.xLabel()->font().weight(), QFont::Bold);
    EXPECT_EQ(cell.yLabel()->text(), "Value");

    TitleLabelSettings five;
    // Five entries, each within 0 to 1, so only the length can be refused. The other case below
    // has a valid length and one entry out of range.
    five.color = std::vector<float>{0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.setTitle("Other", five); }),
              "Color must be an array of length 1-4 (RGBA)");
    AxisLabelSettings outside;
    outside.color = std::vector<float>{1.5f};
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.setYLabel("Other", outside); }),
              "Color RGBA entries must be a value between 0 and 1.");
    // The refused calls carried the text "Other". The old texts still standing shows that the
    // colour is checked before the label is touched.
    EXPECT_EQ(cell.titleLabel()->text(), "Prices");
    EXPECT_EQ(cell.yLabel()->text(), "Value");
}

TEST(GlyphAtlas, TickLabelsRenderAtTheDevicePixelSize) {
    // The factor has to be in the environment while the plotter is built, and is removed straight
    // after so that later tests in this process do not inherit it.
    qputenv("QT_SCALE_FACTOR", "2");
    Plotter plotter;
    qunsetenv("QT_SCALE_FACTOR");
    EXPECT_EQ(subplot(plotter).tickLabels().atlas().fontPixelSize(), 24);
}

}  // namespace

namespace {

// From a small window to a large one, three linked panes of daily candles: the labels drawn
// on each axis never run into each other, and some are always drawn.
TEST(AxesTextLimits, LabelsNeverOverlapFromSmallToLargeWindows) {
    for (const auto& [width, height] : {std::pair{240, 180}, {400, 300}, {1920, 1200}}) {
        PlotterArgs args;
        args.width = width;
        args.height = height;
        Plotter plotter(args);
        plotter.addLinkedSubplot(0.25);
        plotter.addLinkedSubplot(0.25);
        std::vector<TimePoint> dates;
        for (int i = 0; i < 700; ++i) {
            dates.push_back(TimePoint(std::chrono::hours(24 * (19'000 + i))));
        }
        const std::vector<float> y = wave(700);
        plotter.line(y, dates);
        plotter.line(y, dates, std::nullopt, 1);
        plotter.bar(y, dates, std::nullopt, 2);
        // Brings the whole series of 700 days into view, so the date labels have to be thinned to
        // fit even the narrowest window.
        plotter.setXLimits(0, 699);
        plotter._grabFrameBuffer(0, 0);
        for (int idx = 0; idx < 3; ++idx) {
            LinkedSubplot& s = subplot(plotter, idx);
            const FrameContext frame = s.frameContext();
            const double digit = s.tickLabels().atlas().digitHeight();
            std::vector<std::pair<double, double>> spans;
            const std::vector<std::string> ys = s.axes().wholeYTickLabels(frame);
            for (std::size_t i = 0; i < ys.size(); ++i) {
                if (!ys[i].empty()) {
                    // From value to pixels above the pane's lower edge: a tick at 12 in a view
                    // from 5 to 15 and a band of 200 pixels stands at 140. With digits 10 high its
                    // label then spans 135 to 145.
                    const double at = (s.axes().yTicks()[i].position - frame.yMin) / (frame.yMax - frame.yMin) *
                                      frame.bandHeight;
                    spans.emplace_back(at - digit / 2, at + digit / 2);
                }
            }
            // The panes share one x axis, so its labels are checked once, with the main subplot.
            if (idx == 0) {
                const AxesObject::XTickLabels fitting = s.axes().fittingXTickLabels(frame);
                const std::vector<std::string>& xs = fitting.labels;
                std::vector<std::pair<double, double>> xSpans;
                for (std::size_t i = 0; i < xs.size(); ++i) {
                    if (!xs[i].empty()) {
                        // The shift is in pixels and is added after scaling, as it moves the label
                        // and not the tick. The label is centred on the result, so half its width
                        // lies to each side.
                        const double at = (s.axes().xTicks()[i].position - frame.xMin) / (frame.xMax - frame.xMin) *
                                              frame.plotWidth +
                                          fitting.shifts[i];
                        const double half = 0.5 * s.tickLabels().widestLabel({xs[i]});
                        xSpans.emplace_back(at - half, at + half);
                    }
                }
                ASSERT_FALSE(xSpans.empty()) << width;
                EXPECT_GE(xSpans.front().first, -1e-3) << width << " cut by the window's left edge";
                // Measured against the window and not the plot area, since the last label may
                // reach into the right margin below the y labels.
                EXPECT_LE(xSpans.back().second, frame.windowWidth) << width;
                for (std::size_t i = 1; i < xSpans.size(); ++i) {
                    EXPECT_LT(xSpans[i - 1].second, xSpans[i].first) << width << " x label " << i;
                }
            }
            EXPECT_FALSE(spans.empty()) << width << " pane " << idx;
            // The spans follow the ticks from low to high, so comparing neighbours is enough to
            // rule out an overlap between any two.
            for (std::size_t i = 1; i < spans.size(); ++i) {
                EXPECT_LT(spans[i - 1].second, spans[i].first) << width << " pane " << idx << " y label " << i;
            }
        }
    }
}

}  // namespace

namespace {

// The window's left edge moves the first x label right to stand whole.
TEST(AxesTextLimits, TheFirstXLabelMovesOffTheLeftEdgeToStandWhole) {
    Plotter plotter;
    const std::vector<float> y = wave(300);
    plotter.line(y);
    plotter.setXLimits(0, 299);  // datapoint 0 half a spacing from the window's left edge
    plotter._grabFrameBuffer(0, 0);
    LinkedSubplot& s = subplot(plotter);
    ASSERT_FALSE(s.axes().xTicks().empty());
    ASSERT_EQ(s.axes().xTicks().front().position, 0.0);
    const FrameContext frame = s.frameContext();
    const AxesObject::XTickLabels drawn = s.axes().fittingXTickLabels(frame);
    EXPECT_EQ(drawn.labels.front(), "0");
    // The view starts half a spacing before datapoint 0. With 300 spacings over 600 pixels the
    // tick stands 1 pixel from the edge, so a label 8 pixels wide has to move right by 4 - 1 = 3.
    const double centre = 0.5 / (frame.xMax - frame.xMin) * frame.plotWidth;
    EXPECT_NEAR(drawn.shifts.front(), 0.5 * s.tickLabels().widestLabel({"0"}) - centre, 1e-3);
    EXPECT_FALSE(drawn.labels.at(1).empty());
    // Only the label at the edge moves; the next one is still drawn and stays centred under its
    // tick.
    EXPECT_EQ(drawn.shifts.at(1), 0.0f);
}

}  // namespace

namespace {

// Every view names its year, and date labels are as many as the window's width has room for.
TEST(DateAxisContext, TheFirstViewNamesItsYearAndWideWindowsGetDayTicks) {
    using namespace std::chrono;
    // Daily closes from 2 Jan 2023 on: the first view shows the last months of 2024.
    {
        std::vector<TimePoint> days;
        for (int i = 0; i < 730; ++i) {
            // One close a day at 21:00 UTC. The 730 days run from 2 January 2023 to 31 December
            // 2024, as 2024 is a leap year.
            days.push_back(TimePoint(duration_cast<microseconds>(
                (date::sys_days(date::year{2023} / 1 / 2) + date::days(i)).time_since_epoch() + hours(21))));
        }
        Plotter plotter;
        const std::vector<float> y = wave(730);
        plotter.line(y, days);
        plotter._grabFrameBuffer(0, 0);
        const std::vector<AxisTick>& ticks = subplot(plotter).axes().xTicks();
        ASSERT_FALSE(ticks.empty());
        EXPECT_NE(ticks.front().label.find("2024"), std::string::npos) << ticks.front().label;
    }
    // Twenty sessions of five-minute bars, 14:30 to 21:00 UTC, in a window 1600 pixels wide:
    // a tick a day.
    std::vector<TimePoint> bars;
    // The loop counts calendar days but stops on the number of bars: 20 sessions of 78 make 1560.
    // From Monday 4 March, with weekends skipped, the last session is Friday 29 March.
    for (int day = 0; bars.size() < 20u * 78u; ++day) {
        const date::sys_days d = date::sys_days(date::year{2024} / 3 / 4) + date::days(day);
        if (date::weekday(d) == date::Saturday || date::weekday(d) == date::Sunday) {
            continue;
        }
        for (int k = 0; k < 78; ++k) {
            // Minute 870 of the day is 14:30, and the last bar, k = 77, starts at minute 1255,
            // which is 20:55.
            bars.push_back(TimePoint(duration_cast<microseconds>(d.time_since_epoch() + minutes(870 + 5 * k))));
        }
    }
    PlotterArgs args;
    args.width = 1600;
    Plotter plotter(args);
    const std::vector<float> y = wave(static_cast<int>(bars.size()));
    plotter.line(y, bars);
    plotter.setXLimits(0, static_cast<int>(bars.size()) - 1);
    plotter._grabFrameBuffer(0, 0);
    const std::vector<AxisTick>& ticks = subplot(plotter).axes().xTicks();
    // Twenty sessions are in view, so at most one of them may go without a tick.
    EXPECT_GE(ticks.size(), 19u);
    EXPECT_EQ(ticks.front().label, "Mar 4 2024") << "the series' first datapoint";
    for (const AxisTick& tick : ticks) {
        EXPECT_EQ(tick.label.find(':'), std::string::npos) << tick.label << ": days, not hours";
    }
}

}  // namespace
