// Camera maths: initial view, y fitting, pans, zooms, clamping, cursor conversions.
// No window: the camera runs over real joint data with a fixed pixel layout.
#include "FakePlots.h"

#include "widgets/InputController.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrel;

namespace {

// With the default arguments each value equals its own index, so the y limits fitted in these
// tests can be read directly as datapoint numbers.
std::vector<float> ramp(int n, float from = 0.0f, float step = 1.0f) {
    std::vector<float> y(n);
    for (int i = 0; i < n; ++i) {
        y[i] = from + step * i;
    }
    return y;
}


// Only the side of the axis differs from the defaults. That is enough to make the initial view
// start at the oldest datapoint instead of ending at the newest.
PlotOptions axisLeft() {
    PlotOptions o;
    o.axisRight = false;
    return o;
}

// Each test must call setUp itself before anything else, because GoogleTest does not run this
// lower-case method and rig is null until then. A second call within a test replaces the rig,
// which is how some tests compare two gestures from the same starting view.
class CameraTest : public ::testing::Test {
protected:
    void setUp(int n, PlotOptions options = {}) {
        rig = std::make_unique<CameraRig>(options);
        values = ramp(n);
        rig->addLine(values);
        rig->camera.setupView();
    }
    Camera& camera() { return rig->camera; }
    void setXView(double lo, double hi) { camera().setXView(lo, hi); }
    void setYView(double lo, double hi) { camera().setYView(lo, hi); }

    std::unique_ptr<CameraRig> rig;
    std::vector<float> values;
};

TEST_F(CameraTest, InitialViewEndsAtTheNewestDataWithTheAxisOnTheRight) {
    setUp(300);
    // The newest candle whole, with the padding beyond it.
    EXPECT_DOUBLE_EQ(camera().xMin(), 149.75);
    // The newest index is 299. Its column ends at 299.5, and a further 0.25 of padding gives
    // 299.75. The view is 150 datapoints wide.
    EXPECT_DOUBLE_EQ(camera().xMax(), 299.75);
    // y fitted to datapoints 150 ... 299, those whose columns reach into the view (149's ends
    // at 149.5), with 3 % headroom.
    EXPECT_DOUBLE_EQ(camera().yMin(), 150.0 - 0.03 * 149.0);
    // The visible values run from 150 to 299, a span of 149, so the headroom on either side is
    // 0.03 * 149 = 4.47.
    EXPECT_DOUBLE_EQ(camera().yMax(), 299.0 + 0.03 * 149.0);
}

// A datapoint whose column the view's edge cuts still counts for the fit, at either edge; one
// whose column lies wholly outside does not.
TEST(CameraFit, TheFitCountsTheDatapointsTheEdgesCut) {
    // A flat line with one spike up and one spike down: a single limit then shows whether the fit
    // counted a spike. The strict comparisons with 50 and -30 need the headroom, which pushes the
    // limit past a counted value.
    std::vector<float> y(100, 10.0f);
    y[60] = 50.0f;
    y[40] = -30.0f;
    CameraRig rig;
    rig.addLine(y);
    rig.camera.setupView();
    // Sets the x range first and then fits y to it, since the fit depends on which columns the
    // range touches.
    const auto fittedTo = [&](double lo, double hi) {
        rig.camera.setXView(lo, hi);
        rig.camera.setYLimitsFromView();
        return std::pair{rig.camera.yMin(), rig.camera.yMax()};
    };
    EXPECT_GT(fittedTo(45.0, 59.7).second, 50.0) << "60's column begins at 59.5";
    EXPECT_LT(fittedTo(45.0, 59.4).second, 50.0);
    EXPECT_LT(fittedTo(40.3, 55.0).first, -30.0) << "40's column ends at 40.5";
    EXPECT_GT(fittedTo(40.6, 55.0).first, -30.0);
}

TEST_F(CameraTest, InitialViewStartsAtTheOldestDataWithTheAxisOnTheLeft) {
    // The mirror image of the right-hand case: 0.75 before index 0, and again 150 datapoints wide.
    setUp(300, axisLeft());
    EXPECT_DOUBLE_EQ(camera().xMin(), -0.75);
    EXPECT_DOUBLE_EQ(camera().xMax(), 149.25);
}

TEST(CameraFit, TheVisibleRangeWithHeadroomNeverRoundedAndFlatDataGetsASpan) {
    struct Case {
        const char* name;
        std::vector<float> y;
        YScale scale;
        double headroom;
        double yMin, yMax;
    };
    // Linear example: 0.2 to 0.7 spans 0.5, and 3 % of that is 0.015, giving 0.185 to 0.715. On a
    // log scale the limits are powers of ten: 10 to 1000 is 1 to 3, and 3 % of 2 is 0.06. Equal
    // values have no span to take a share of, yet must still give a range with some height, as
    // must log data with a zero or with no positive value.
    const Case cases[] = {
        {"small values", {0.2f, 0.7f, 0.5f, 0.3f}, YScale::linear, 0.03, 0.185, 0.715},
        {"a currency", {1.07f, 1.09f, 1.08f}, YScale::linear, 0.03, 1.0694, 1.0906},
        {"no headroom", {100.0f, 100.3f, 99.7f}, YScale::linear, 0.0, 99.7, 100.3},
        {"flat", {5.0f, 5.0f}, YScale::linear, 0.03, 4.95, 5.05},
        {"flat at zero", {0.0f, 0.0f}, YScale::linear, 0.03, -1.0, 1.0},
        {"log decades", {10.0f, 1000.0f, 100.0f}, YScale::log, 0.03, 1.0 - 0.06, 3.0 + 0.06},
        {"log with a zero", {0.0f, 100.0f}, YScale::log, 0.0, -1.0, 2.0},
        {"log flat", {100.0f, 100.0f}, YScale::log, 0.03, 1.995, 2.005},
        {"log without positives", {-5.0f, -1.0f}, YScale::log, 0.0, -1.0, 1.0},
    };
    for (const Case& c : cases) {
        CameraRig rig;
        rig.settings.yScale = c.scale;
        rig.settings.options.yFitHeadroom = c.headroom;
        rig.settings.options.yFitHeadroomPixels = 0.0;  // the share alone here
        rig.addLine(c.y);
        // The view reaches from the first index to the last, so every value of the case takes part
        // in the fit.
        rig.camera.setXView(0.0, static_cast<double>(c.y.size() - 1));
        rig.camera.setYLimitsFromView();
        // The data are floats: compare to their precision.
        EXPECT_NEAR(rig.camera.yMin(), c.yMin, 1e-6 * std::max(1.0, std::abs(c.yMin))) << c.name;
        // The tolerance is relative for limits above 1 in size and absolute below that, so an
        // expected limit near zero does not demand an impossible precision.
        EXPECT_NEAR(rig.camera.yMax(), c.yMax, 1e-6 * std::max(1.0, std::abs(c.yMax))) << c.name;
    }
}

TEST(CameraFit, ReadoutsAreValuesOnALogScale) {
    CameraRig rig;
    rig.settings.yScale = YScale::log;
    rig.settings.options.yFitHeadroom = 0.0;
    rig.settings.options.yFitHeadroomPixels = 0.0;
    const std::vector<float> y{1.0f, 10000.0f};
    rig.addLine(y);
    rig.camera.setXView(0.0, 1.0);
    rig.camera.setYLimitsFromView();
    // The view covers the exponents 0 to 4. Halfway up is exponent 2, read out as 100, and a
    // quarter of the way up is exponent 1, read out as 10.
    EXPECT_NEAR(rig.camera.getYValueUnderMouse(0.5), 100.0, 1e-9);
    EXPECT_NEAR(rig.camera.getYValueUnderMouse(0.25), 10.0, 1e-9);
}

// The GPU gets positions relative to an origin near the view: the view box lands on clip
// space exactly however far from zero it lies.
TEST(FrameContextTest, ProjectionMapsTheViewBoxOntoClipSpaceRelativeToTheOrigin) {
    struct Case {
        double xMin, xMax, yMin, yMax;
    };
    // The second box lies where neighbouring floats are 8 apart, so absolute positions held as
    // floats would merge several datapoints into one.
    for (const Case c : {Case{-25.0, 75.0, 10.0, 30.0}, Case{99'999'960.3, 99'999'999.7, 99'999.0, 100'001.0}}) {
        FrameContext frame;
        frame.setView(c.xMin, c.xMax, c.yMin, c.yMax);
        // Together with the next check this keeps the origin less than one datapoint left of the
        // view, so the relative x positions stay small.
        EXPECT_LE(frame.xOrigin, c.xMin);
        EXPECT_GT(frame.xOrigin, c.xMin - 1.0);
        const glm::mat4& m = frame.projection;
        const glm::vec4 bottomLeft = m * glm::vec4(frame.relativeX(c.xMin), frame.relativeY(c.yMin), 0.0f, 1.0f);
        const glm::vec4 topRight = m * glm::vec4(frame.relativeX(c.xMax), frame.relativeY(c.yMax), 0.0f, 1.0f);
        EXPECT_NEAR(bottomLeft.x, -1.0f, 1e-6);
        EXPECT_NEAR(bottomLeft.y, -1.0f, 1e-6);
        EXPECT_NEAR(topRight.x, 1.0f, 1e-6);
        EXPECT_NEAR(topRight.y, 1.0f, 1e-6);
        EXPECT_FLOAT_EQ(m[2][2], -1.0f);
        // Neighbouring datapoints far from zero stay a datapoint apart on screen.
        const double x = std::floor(0.5 * (c.xMin + c.xMax));
        const float step = (m * glm::vec4(frame.relativeX(x + 1.0), 0, 0, 1)).x -
                           (m * glm::vec4(frame.relativeX(x), 0, 0, 1)).x;
        // Clip space is 2 wide, so one datapoint takes 2 / 100 = 0.02 of it in the first box and
        // about 2 / 39.4 = 0.051 in the second.
        EXPECT_NEAR(step, 2.0 / (c.xMax - c.xMin), 1e-5);
    }
}

TEST_F(CameraTest, PanningRightStopsOneStepPastTheNewestData) {
    setUp(300);
    // The initial view already ends at 299.75, so these steps push against the limit. The width is
    // checked as well because stopping must hold the whole view, not squeeze it against the edge.
    for (int i = 0; i < 50; ++i) {
        camera().keyStepX(1, 0);
    }
    EXPECT_DOUBLE_EQ(camera().xMax(), 299.0 + 0.75);
    const double width = camera().getViewWidth();
    EXPECT_NEAR(width, 150.0, 1e-9);
}

TEST_F(CameraTest, PanningLeftStopsAtThePaddingBeforeTheOldestData) {
    setUp(300);
    // About eleven pans of 15 datapoints cover the way from 149.75 to -0.75. The rest press
    // against the limit.
    for (int i = 0; i < 500; ++i) {
        camera().panX(-0.1);
    }
    EXPECT_DOUBLE_EQ(camera().xMin(), -0.75);
}

TEST_F(CameraTest, XLimitsBoundPanningWithHalfASpacing) {
    setUp(100);
    // With limits set, the stop is half a datapoint past the limit, so the column of datapoint 50
    // is shown whole, without the wider 0.75 used at the ends of the data.
    rig->view.xLimits = {20.0, 50.0};
    setXView(30.0, 40.0);
    for (int i = 0; i < 100; ++i) {
        camera().panX(0.2);
    }
    EXPECT_DOUBLE_EQ(camera().xMax(), 50.0 + 0.5);
}

TEST_F(CameraTest, LockedNewestDateMovesOnlyTheFarEdge) {
    setUp(300);
    rig->settings.options.lockMostRecentDate = true;
    const double right = camera().xMax();
    const double left = camera().xMin();
    camera().panX(0.1);
    EXPECT_DOUBLE_EQ(camera().xMax(), right);
    // The first pan takes a tenth of the width of 150 off the left edge, from 149.75 to 134.75, so
    // the view widens instead of moving. Repeated pans end at 0, not at the padding of -0.75.
    EXPECT_DOUBLE_EQ(camera().xMin(), left - 0.1 * (right - left));
    for (int i = 0; i < 100; ++i) {
        camera().panX(0.5);
    }
    EXPECT_DOUBLE_EQ(camera().xMin(), 0.0);
}

TEST_F(CameraTest, ZoomInStopsAtFourDatapointsWhileZoomOutStillWorks) {
    setUp(100);
    // A step that would pass the limit stops at it, about the same centre.
    setXView(40.0, 50.0);
    // A factor of 4 would leave 2.5 datapoints, so the width is held at 4 around 45, from 43 to
    // 47.
    camera().zoomX(4.0, 45.0, 0.5);
    EXPECT_DOUBLE_EQ(camera().getViewWidth(), 4.0);
    EXPECT_DOUBLE_EQ(camera().xMin(), 43.0);
    camera().zoomX(2.0, 45.0, 0.5);
    EXPECT_DOUBLE_EQ(camera().getViewWidth(), 4.0) << "no further";
    // A narrower view (set from code) does not narrow more, and zooms out.
    setXView(50.0, 50.5);
    camera().zoomX(2.0, 50.0, -1.0);
    EXPECT_DOUBLE_EQ(camera().xMax(), 50.5);
    camera().zoomX(0.5, 50.0, 0.5);
    EXPECT_GT(camera().getViewWidth(), 0.5);
}

TEST_F(CameraTest, ZoomingOutFromAllDataClampsToThePadding) {
    setUp(100);
    camera().resetXAxis();
    EXPECT_DOUBLE_EQ(camera().xMin(), -0.75);
    EXPECT_DOUBLE_EQ(camera().xMax(), 99.75);
    // Halving the zoom would double the width of 100.5, so both edges pass their bounds and each
    // is brought back to it.
    camera().zoomX(0.5, 50.0, 0.5);
    EXPECT_DOUBLE_EQ(camera().xMin(), -0.75);
    EXPECT_DOUBLE_EQ(camera().xMax(), 99.75);
}

TEST_F(CameraTest, WheelAtTheRightEdgeKeepsItFixedAndElsewhereZoomsAboutTheCursor) {
    setUp(300);
    const double right = camera().xMax();
    // One notch divides the width by 1.24, to about 121. Zooming about a cursor at 0.999 would
    // shift the right edge by about 0.03, which the exact comparison would catch.
    InputController::wheelZoomX(camera(), 120.0, 0.999);
    EXPECT_DOUBLE_EQ(camera().xMax(), right);
    EXPECT_NEAR(camera().getViewWidth(), 150.0 / 1.24, 1e-9);

    setUp(300);
    const double underCursor = camera().getXValueUnderMouse(0.5);
    InputController::wheelZoomX(camera(), 120.0, 0.5);  // one notch forward: factor 1.24
    EXPECT_NEAR(camera().getXValueUnderMouse(0.5), underCursor, 1e-9);
    EXPECT_NEAR(camera().getViewWidth(), 150.0 / 1.24, 1e-9);
    EXPECT_LT(camera().xMax(), right);
}

TEST_F(CameraTest, ZoomingAtTheEdgeKeepsTheAxisEdgeWhileOn) {
    setUp(300);
    camera().resetXAxis();
    // Brings the right edge to about 225, well inside the data, so that what holds it below is the
    // setting and not the bound at the newest datapoint.
    camera().zoomX(2.0, 150.0, 0.5);
    const double right = camera().xMax();

    camera().setZoomAtEdge(true);
    InputController::wheelZoomX(camera(), 120.0, 0.5);
    EXPECT_DOUBLE_EQ(camera().xMax(), right);

    camera().setZoomAtEdge(false);
    InputController::wheelZoomX(camera(), 120.0, 0.5);
    EXPECT_LT(camera().xMax(), right);
}

TEST_F(CameraTest, PinnedYIgnoresVerticalNavigation) {
    setUp(300);
    const double yMin = camera().yMin();
    const double yMax = camera().yMax();
    camera().keyStepY(0, 1);
    camera().keyStepY(0, -1);
    InputController::dragZoom(camera(), InputController::anchorAt(camera(), 0.5, 0.5), 0.0, -40.0, true);
    InputController::wheelZoomY(camera(), 120.0, 0.5);
    EXPECT_DOUBLE_EQ(camera().yMin(), yMin);
    EXPECT_DOUBLE_EQ(camera().yMax(), yMax);
    // The refit gives the same limits because the x range it is computed from has not changed.
    camera().keyStepY(1, 0);
    camera().fitPinnedY();  // the next frame refits
    EXPECT_DOUBLE_EQ(camera().yMin(), yMin);
    EXPECT_DOUBLE_EQ(camera().yMax(), yMax);
}

TEST_F(CameraTest, FreeYPansAndZoomsInsideItsLimits) {
    setUp(100);
    rig->settings.yAxisMode = YAxisMode::unpinned;
    rig->settings.yMinLimit = 0.0;
    rig->settings.yMaxLimit = 100.0;
    setYView(10.0, 30.0);

    // The view is 20 high, so -2.0 asks for a shift of -40, from 10 to -30. The pan stops at 0 and
    // keeps the height, giving 0 to 20.
    camera().panY(-2.0, false);  // would reach -30: held at the lower limit
    EXPECT_DOUBLE_EQ(camera().yMin(), 0.0);
    EXPECT_DOUBLE_EQ(camera().yMax(), 20.0);
    camera().panY(10.0, false);
    EXPECT_DOUBLE_EQ(camera().yMax(), 100.0);
    EXPECT_DOUBLE_EQ(camera().yMin(), 80.0);

    // The height of 20 would become 200 around 90, that is -10 to 190. Unlike a pan, a zoom need
    // not keep the height, so the result is 0 to 100.
    camera().zoomY(0.1, 90.0);  // each edge is clamped on its own
    EXPECT_DOUBLE_EQ(camera().yMin(), 0.0);
    EXPECT_DOUBLE_EQ(camera().yMax(), 100.0);
    camera().zoomY(2.0, 50.0);
    EXPECT_DOUBLE_EQ(camera().yMin(), 25.0);
    EXPECT_DOUBLE_EQ(camera().yMax(), 75.0);

    camera().resetYAxis();
    EXPECT_DOUBLE_EQ(camera().yMin(), 0.0);
    EXPECT_DOUBLE_EQ(camera().yMax(), 100.0);
}

TEST_F(CameraTest, KeyPanOfYScalesWithTheAspectRatio) {
    setUp(100);
    rig->settings.yAxisMode = YAxisMode::fixedLimits;
    // Limits this far away cannot hold back the small step, about 0.046 here, so the test measures
    // the step alone.
    rig->settings.yMinLimit = -1000.0;
    rig->settings.yMaxLimit = 1000.0;
    setYView(0.0, 10.0);
    camera().keyStepY(1, 0);
    EXPECT_NEAR(camera().yMin(), 0.01 * 0.35 * 10.0 * camera().getAspectRatio(), 1e-12);
}

TEST_F(CameraTest, RightDragIsLimitedToFiftyPixelsPerFrame) {
    setUp(300);
    InputController::dragZoom(camera(), InputController::anchorAt(camera(), 0.5, 0.5), 100.0, 0.0, false);
    const double after100 = camera().getViewWidth();

    setUp(300);
    InputController::dragZoom(camera(), InputController::anchorAt(camera(), 0.5, 0.5), 50.0, 0.0, false);
    EXPECT_DOUBLE_EQ(camera().getViewWidth(), after100);
    // The 100 pixels count as 50, so the divisor is 1 + 50 * 0.012 = 1.6 and the width becomes
    // 93.75.
    EXPECT_NEAR(after100, 150.0 / (1.0 + 50.0 * 0.012), 1e-9);
}

TEST_F(CameraTest, LeftDragPansAgainstTheCursor) {
    setUp(300);
    const double left = camera().xMin();
    InputController::dragPan(camera(), 75.0, 0.0, 750.0, false);  // a tenth of the plot's width
    // Dragging right moves the view left by 0.7 * 0.1 * 150 = 10.5 datapoints. A pan keeps the
    // width, so reading it afterwards gives the same number.
    EXPECT_NEAR(camera().xMin(), left - 0.7 * 0.1 * camera().getViewWidth(), 1e-9);
}

TEST_F(CameraTest, CursorConversions) {
    setUp(10);
    setXView(0.0, 10.0);
    EXPECT_DOUBLE_EQ(camera().getXValueUnderMouse(0.25), 2.5);
    EXPECT_EQ(camera().tickIndexUnderMouse(0.25), 3);   // 2.5 rounds away from zero
    EXPECT_EQ(camera().tickIndexUnderMouse(0.24), 2);
    EXPECT_EQ(camera().tickIndexUnderMouse(0.99), 9);   // limited to the last datapoint
    setXView(-5.0, 10.0);
    EXPECT_EQ(camera().tickIndexUnderMouse(0.0), 0);
    EXPECT_EQ(camera().getXLabelUnderMouse(0.0), "0");

    rig->settings.yAxisMode = YAxisMode::unpinned;
    setYView(10.0, 20.0);
    // The fraction counts upwards from the bottom of the view: 10 + 0.3 * 10 = 13.
    EXPECT_DOUBLE_EQ(camera().getYValueUnderMouse(0.3), 13.0);
}

TEST_F(CameraTest, AspectRatioIsPlotWidthOverSubplotHeight) {
    setUp(10);
    EXPECT_DOUBLE_EQ(camera().getAspectRatio(), 750.0 / 575.0);
    rig->heightProportion = 0.5;
    EXPECT_DOUBLE_EQ(camera().getAspectRatio(), 750.0 / (575.0 * 0.5));
    // The ratio of 2.0 doubles the margins to 100 and 50 pixels, leaving 1500 by 1150. The result
    // equals the previous one, since the window's size doubled too.
    rig->geometry.value = {1600, 1200, 2.0, 50, 25, true};
    EXPECT_DOUBLE_EQ(camera().getAspectRatio(), 1500.0 / (1150.0 * 0.5));
}

}  // namespace
