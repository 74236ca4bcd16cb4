// Plotter::line: its checks, and the line as it appears in captured frames.
#include "ThrownMessage.h"
#include "GlTestSupport.h"

#include "charts/plots/LinePlot.h"
#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/CursorOverlay.h"
#include "widgets/PlotWrapperWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

using namespace kestrel;

namespace {

// Opaque red and blue as frame bytes. They match the LineSettings colours {1, 0, 0} and {0, 0, 1}
// used below, so a pixel of a drawn line can be told from background and from the other line.
const glm::ivec4 kRed{255, 0, 0, 255};
const glm::ivec4 kBlue{0, 0, 255, 255};

// Settings that differ from the defaults in colour and width alone, so a test that needs another
// option, such as basicLine, sets it on the result.
LineSettings coloured(std::vector<float> color, double width = 5.0) {
    LineSettings s;
    s.color = std::move(color);
    s.width = width;
    return s;
}

// Rows (from the bottom) in a column whose colour matches, as a first row and a count.
struct PixelRun {
    // A first row of -1 with a count of 0 means that no pixel matched. Row 0 is a real row, so it
    // cannot serve as the marker.
    int first = -1;
    int count = 0;
    // The middle of the rows as a fraction: a first row of 10 and a count of 5 give 12, a count of
    // 4 gives 11.5. The result means something only for a run without gaps.
    double centre() const { return first + (count - 1) / 2.0; }
};

// The rows run from fromRow up to but not including toRow, and a negative toRow stands for the top
// of the frame. Matches are counted even after a gap, so two separate stripes of one colour would
// come back as a single run.
PixelRun runInColumn(const Frame& f, int x, glm::ivec4 color, int fromRow = 0, int toRow = -1) {
    PixelRun run;
    const int end = toRow < 0 ? f.height : toRow;
    for (int y = fromRow; y < end; ++y) {
        if (near(f.atGl(x, y), color, 8)) {
            // Only the first match sets the start, because first stays negative until then.
            if (run.first < 0) {
                run.first = y;
            }
            ++run.count;
        }
    }
    return run;
}

int countPixels(const Frame& f, glm::ivec4 color) {
    int n = 0;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            // near() counts as 0 or 1 here. The total does not depend on whether rows are read
            // from the top or the bottom, so at() serves as well as atGl().
            n += near(f.at(x, y), color, 8);
        }
    }
    return n;
}

// Pixel row (from the bottom) of data value v in a subplot band with y range [lo, hi].
double rowOf(const ViewportLayout& l, double bottom, double height, double v, double lo, double hi) {
    // The half row turns a height measured from the band's edge into a row index, to be compared
    // with PixelRun::centre(). In a band of 100 rows starting at 0, a value halfway up lies at 50,
    // between rows 49 and 50, which gives 49.5.
    const ViewportRect band = l.linkedSubplotPlotRect(bottom, height);
    return band.y + (v - lo) / (hi - lo) * band.height - 0.5;
}

// Refusals are in the table of every kind's; these are the calls that are taken.
TEST(LineChecks, ReplacedLabelsWarnAndTheBottomBandSharesTheCellsLabels) {
    Plotter plotter;
    plotter.addLinkedSubplot(0.5);
    const std::vector<float> fifty(50, 1.0f);
    const std::vector<std::string> fiftyLabels(50, "x");
    std::vector<std::string> otherLabels(50, "x");
    otherLabels[7] = "y";
    plotter.line(fifty, fiftyLabels);
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.line(fifty, otherLabels); }),
              "These dates differ from the x axis' dates at datapoint 7: the axis has \"x\", these dates \"y\". "
              "Plot with the axis' dates, or let them replace the axis' dates.");
    EXPECT_EQ(subplot(plotter, 0).plots().plots().size(), 1u);
    ::testing::internal::CaptureStderr();
    plotter.line(fifty, DatesView(otherLabels).replacing());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Warning: string dates already exist on the plot. Dates will be updated.\n");
    EXPECT_EQ(subplot(plotter, 0).plots().plots().size(), 2u);

    // -1 is the bottom subplot, which shares the x labels of the cell.
    plotter.line(fifty, {}, std::nullopt, -1);
    EXPECT_EQ(subplot(plotter, 1).plots().plots().size(), 1u);
}

TEST(LineChecks, OtherTimePointsAreRefusedUnlessTheyReplaceTheAxisDates) {
    Plotter plotter;
    std::vector<TimePoint> times;
    for (int i = 0; i < 10; ++i) {
        times.push_back(TimePoint(std::chrono::hours(24 * i)));
    }
    const std::vector<std::string> labels(10, "x");
    const std::vector<float> y(10, 1.0f);
    plotter.line({y.data(), y.size()}, times);
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.line(y, labels); }),
              "Dates are already set with timepoint labels. Cannot now set a string vector as dates.");
    // The same time points again replace nothing; others are refused unless they replace.
    const std::vector<TimePoint> same = times;
    ::testing::internal::CaptureStderr();
    plotter.line(y, same);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    std::vector<TimePoint> later = times;
    later.back() += std::chrono::hours(1);
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.line(y, later); }),
              "These dates differ from the x axis' dates at datapoint 9: the axis has 1970-01-10 00:00:00.000000, "
              "these dates 1970-01-10 01:00:00.000000. Plot with the axis' dates, or let them replace the axis' "
              "dates.");
    EXPECT_EQ(plotter.plots().size(), 2u);
    ::testing::internal::CaptureStderr();
    plotter.line(y, DatesView(later).replacing());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Warning: timepoint dates already exist on the plot. Dates will be updated.\n");
    EXPECT_EQ(plotter.plots().size(), 3u);
    // A cell without plots takes any dates: nothing stands on the old ones.
    for (Plot& plot : plotter.plots()) {
        plot.remove();
    }
    EXPECT_NO_THROW(plotter.line(y, times));
}

TEST(LineChecks, DefaultSettingsGiveAThinGreyLine) {
    Plotter plotter;
    const std::vector<float> y{1, 2, 3};
    plotter.line(y);
    // Casting to a reference throws std::bad_cast if the plot is of another type, so the test
    // cannot pass on the wrong kind of plot.
    const auto& plot = dynamic_cast<const LinePlot&>(*subplot(plotter, 0).plots().plots().front());
    EXPECT_EQ(plot.getPlotColor(), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
}

// The popup reads a line's own values: a zigzag of 40s and 60s reads 40 or 60 wherever the
// cursor is, the value of the datapoint whose column holds it, at any zoom.
TEST(LineReadouts, ThePopupReadsTheDatapointsValueAtAThousandCursorPlaces) {
    Plotter plotter;
    std::vector<float> zigzag(500);
    for (std::size_t i = 0; i < zigzag.size(); ++i) {
        zigzag[i] = i % 2 == 0 ? 40.0f : 60.0f;
    }
    plotter.line(zigzag);
    LinkedSubplot& line = subplot(plotter);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> across(0.0, 1.0);
    for (int place = 0; place < 1000; ++place) {
        if (place % 250 == 0) {
            line.camera().zoomX(place == 0 ? 1.0 : 0.5, 250.0, 0.5);  // wider views as it goes
        }
        const double p = across(random);
        const Camera& camera = line.camera();
        const double x = camera.getXValueUnderMouse(p);
        const int datapoint = camera.tickIndexUnderMouse(p);
        const std::vector<PlotReadout> readouts = line.readouts(x, 50.0, datapoint, 0, false);
        if (!(x >= -0.5 && x < zigzag.size() - 0.5)) {
            EXPECT_TRUE(readouts.empty()) << "beyond the data at " << x;
            continue;
        }
        ASSERT_EQ(readouts.size(), 1u) << x;
        EXPECT_EQ(readouts[0].lines.at(0).value, zigzag[static_cast<std::size_t>(datapoint)]) << "at x " << x;
        EXPECT_EQ(datapoint, static_cast<int>(std::lround(x))) << "the datapoint whose column holds x " << x;
    }
}

// A plot is called by its legend label, else by the name it was given, else by its kind.
TEST(LineReadouts, ThePopupNamesAPlotByLegendThenGivenNameThenKind) {
    Plotter plotter;
    const std::vector<float> y(20, 5.0f);
    LineSettings named;
    named.name = "20-day mean";
    plotter.line(y, named);
    plotter.line(y);
    LinkedSubplot& s = subplot(plotter);
    const auto names = [&] {
        std::vector<std::string> out;
        for (const PlotReadout& r : s.readouts(10.0, 5.0, 10, 0, false)) {
            out.push_back(r.name);
        }
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"20-day mean", "Line"}));
    plotter.setLegend(std::vector<std::string>{"Mean", "Close"}, std::nullopt, 0);
    frame(plotter);  // the legend is made with the next frame
    EXPECT_EQ(names(), (std::vector<std::string>{"Mean", "Close"}));
}

TEST(LineFrames, ALineIsDrawnWhereTheCameraPutsItWithItsWidthAndColour) {
    Plotter plotter;
    const std::vector<float> y(100, 2.5f);
    plotter.line(y, coloured({1.0f, 0.0f, 0.0f}, 5.0));
    LinkedSubplot& s = subplot(plotter, 0);
    // A series shorter than the first view's 150 datapoints fills the pane, with its padding;
    // flat data fitted to a hundredth around it.
    EXPECT_DOUBLE_EQ(s.camera().xMax(), 99.75);
    EXPECT_DOUBLE_EQ(s.camera().xMin(), -0.75);

    const Frame f = Frame::from(plotter._grabFrameBuffer(0, 0));
    const ViewportLayout l = viewportOf(plotter).layout();
    ASSERT_EQ(l.windowWidth, f.width);
    const ViewportRect band = l.linkedSubplotPlotRect(0.0, 1.0);
    EXPECT_DOUBLE_EQ(s.camera().yMin(), 2.475);
    EXPECT_DOUBLE_EQ(s.camera().yMax(), 2.525);

    const PixelRun run = runInColumn(f, band.width / 2, kRed);
    EXPECT_NEAR(run.centre(), rowOf(l, 0.0, 1.0, 2.5, 2.475, 2.525), 1.0);
    // Width 5 is 0.05 clip units, corrected for the widget's share of the cell height.
    const double expectedThickness = 0.05 / viewportOf(plotter).cellShares().second / 2.0 * band.height;
    EXPECT_NEAR(run.count, expectedThickness, 2.0);

    // The first datapoint (x = 0) sits 0.75 of the 100.5-wide view from the left edge.
    const int firstColumn = static_cast<int>(0.75 / 100.5 * band.width);
    const int row = static_cast<int>(run.centre());
    EXPECT_TRUE(near(f.atGl(firstColumn + 3, row), kRed, 8));
    EXPECT_FALSE(near(f.atGl(firstColumn - 3, row), kRed, 100)) << "nothing left of the first datapoint";
    // Nothing outside the band: the margins stay background.
    EXPECT_EQ(runInColumn(f, band.width + 10, kRed).count, 0);
}

TEST(LineFrames, ALongLineReachesBothEdgesOfAPartialView) {
    // Only the datapoints in view are submitted; the line must still span the whole plot.
    Plotter plotter;
    // Far more datapoints than the view shows, so the line has to go on past both edges of the
    // plot.
    const std::vector<float> y(100'000, 2.5f);
    plotter.line(y, coloured({1.0f, 0.0f, 0.0f}));
    LinkedSubplot& s = subplot(plotter, 0);
    s.camera().panX(-0.5);
    s.camera().zoomX(0.7, 0.5, 0.5);
    const Frame f = Frame::from(plotter._grabFrameBuffer(0, 0));
    const ViewportRect band = viewportOf(plotter).layout().linkedSubplotPlotRect(0.0, 1.0);
    // The outermost columns are the ones that would stay empty if the submitted datapoints stopped
    // at the first and last one inside the view.
    for (int column : {0, band.width / 2, band.width - 1}) {
        EXPECT_GT(runInColumn(f, column, kRed).count, 5) << "column " << column;
    }
}

TEST(LineFrames, AThinnerSubplotKeepsTheSameLineThickness) {
    Plotter plotter;
    // The new subplot takes the lower 0.3 of the height and leaves 0.7 to the first, as the two
    // bands below assume.
    plotter.addLinkedSubplot(0.3);
    const std::vector<float> y(100, 2.5f);
    plotter.line(y, coloured({1.0f, 0.0f, 0.0f}), 0);
    plotter.line(y, coloured({0.0f, 0.0f, 1.0f}), 1);
    const Frame f = Frame::from(plotter._grabFrameBuffer(0, 0));
    const ViewportLayout l = viewportOf(plotter).layout();
    const ViewportRect top = l.linkedSubplotPlotRect(0.3, 0.7);
    const ViewportRect bottom = l.linkedSubplotPlotRect(0.0, 0.3);

    const PixelRun red = runInColumn(f, 400, kRed);
    const PixelRun blue = runInColumn(f, 400, kBlue);
    // The value lies halfway up its band for any range centred on 2.5, so 2.0 to 3.0 predicts the
    // same row as a tighter fit would.
    EXPECT_NEAR(red.centre(), rowOf(l, 0.3, 0.7, 2.5, 2.0, 3.0), 1.0);
    EXPECT_NEAR(blue.centre(), rowOf(l, 0.0, 0.3, 2.5, 2.0, 3.0), 1.0);
    EXPECT_GE(red.first, top.y);
    EXPECT_LT(blue.first + blue.count, bottom.y + bottom.height + 1);
    // The bands differ in height by more than a factor of two, so a thickness that scaled with the
    // band would miss this by far.
    EXPECT_NEAR(red.count, blue.count, 2);
}

TEST(LineFrames, TheMostRecentPlotIsOnTop) {
    Plotter plotter;
    const std::vector<float> rising{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<float> falling{9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    plotter.line(rising, coloured({1.0f, 0.0f, 0.0f}, 8.0));
    plotter.line(falling, coloured({0.0f, 0.0f, 1.0f}, 8.0));
    const Frame f = Frame::from(plotter._grabFrameBuffer(0, 0));

    // The lines cross at x = 4.5; both are wide there, the later one wins.
    LinkedSubplot& s = subplot(plotter, 0);
    const ViewportRect band = viewportOf(plotter).layout().linkedSubplotPlotRect(0.0, 1.0);
    // At x = 4.5 the rising line is at 4.5 and the falling one at 9 - 4.5 = 4.5. The column comes
    // from the camera's x range and the row from its y range.
    const int crossColumn =
        static_cast<int>((4.5 - s.camera().xMin()) / (s.camera().xMax() - s.camera().xMin()) * band.width);
    const int crossRow =
        static_cast<int>(rowOf(viewportOf(plotter).layout(), 0.0, 1.0, 4.5, s.camera().yMin(), s.camera().yMax()));
    EXPECT_TRUE(near(f.atGl(crossColumn, crossRow), kBlue, 8)) << describe(f.atGl(crossColumn, crossRow));
    // Red must show elsewhere in the frame. Otherwise a first line that was never drawn would pass
    // as one that is covered.
    EXPECT_GT(countPixels(f, kRed), 100);
}

struct ShortLineCase {
    int points;
    bool basic;
    bool drawsSomething;
};

// One run per ShortLineCase: the point count and line style go in, and whether red pixels appear
// is the expected outcome.
class ShortLines : public ::testing::TestWithParam<ShortLineCase> {};

TEST_P(ShortLines, MitredLinesNeedFourPointsWhileBasicLinesNeedTwo) {
    Plotter plotter;
    utils_withoutValueLine(plotter);  // only the plots' own pixels counted
    std::vector<float> y;
    for (int i = 0; i < GetParam().points; ++i) {
        y.push_back(static_cast<float>(i % 2));
    }
    LineSettings s = coloured({1.0f, 0.0f, 0.0f});
    s.basicLine = GetParam().basic;
    plotter.line(y, s);
    const Frame f = Frame::from(plotter._grabFrameBuffer(0, 0));
    EXPECT_EQ(countPixels(f, kRed) > 0, GetParam().drawsSomething);
}

// The cases sit on both sides of each minimum: 3 and 4 points for mitred lines, 1 and 2 for basic
// ones.
INSTANTIATE_TEST_SUITE_P(Points, ShortLines,
                         ::testing::Values(ShortLineCase{1, false, false}, ShortLineCase{2, false, false},
                                           ShortLineCase{3, false, false}, ShortLineCase{4, false, true},
                                           ShortLineCase{1, true, false}, ShortLineCase{2, true, true},
                                           ShortLineCase{3, true, true}));

}  // namespace

namespace {

// Readouts show the decimals an instrument needs: a currency's five, a price's two (its
// ticks'), a share count none; a setting fixes them.
TEST(LineReadouts, ValueDecimalsFollowTheInstrumentUnlessFixed) {
    const struct {
        std::vector<float> values;
        int decimals;
        const char* text;
    } instruments[] = {
        {{1.08605f, 1.08650f, 1.08580f, 1.08720f}, 5, "Line: 1.08605"},
        {{113.5f, 113.25f, 114.0f, 113.75f}, 2, "Line: 113.50"},
        {{2716695.0f, 2716000.0f, 2900011.0f, 2500000.0f}, 0, "Line: 2716695"},
    };
    for (const auto& instrument : instruments) {
        Plotter plotter;
        std::vector<float> y;
        for (int i = 0; i < 40; ++i) {
            y.push_back(instrument.values[static_cast<std::size_t>(i % 4)]);
        }
        plotter.line(y);
        frame(plotter);  // ticks made
        LinkedSubplot& s = subplot(plotter);
        EXPECT_EQ(s.valueDecimals(), instrument.decimals) << instrument.text;
        EXPECT_EQ(CursorOverlay::popupText(s.readouts(20.0, y[20], 20, 0, false)).toStdString(),
                  instrument.text);
        plotter.setValueDecimals(0, 3);
        EXPECT_EQ(s.valueDecimals(), 3);
        plotter.setValueDecimals(0, std::nullopt);
        EXPECT_EQ(s.valueDecimals(), instrument.decimals);
        EXPECT_THROW(plotter.setValueDecimals(0, 9), std::invalid_argument);
        EXPECT_THROW(plotter.setValueDecimals(2, 1), std::invalid_argument);
    }
}

}  // namespace
