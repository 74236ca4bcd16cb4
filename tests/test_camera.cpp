// Camera maths: initial view, y fitting, pans, zooms, clamping, cursor conversions.
// No window: the camera runs over real joint data with a fixed pixel layout.
#include "FakePlots.h"

#include <gtest/gtest.h>

#include <Qt>

#include <cmath>

namespace {

std::vector<float> ramp(int n, float from = 0.0f, float step = 1.0f) {
    std::vector<float> y(n);
    for (int i = 0; i < n; ++i) {
        y[i] = from + step * i;
    }
    return y;
}

std::unordered_map<int, bool> keys(std::initializer_list<int> held = {}) {
    std::unordered_map<int, bool> k;
    for (int key : {Qt::Key_W, Qt::Key_A, Qt::Key_S, Qt::Key_D, Qt::Key_Q, Qt::Key_E, Qt::Key_Z, Qt::Key_C}) {
        k[key] = false;
    }
    for (int key : held) {
        k[key] = true;
    }
    return k;
}

PlotOptions axisLeft() {
    PlotOptions o;
    o.axisRight = false;
    return o;
}

class CameraTest : public ::testing::Test {
protected:
    void setUp(int n, PlotOptions options = {}) {
        rig = std::make_unique<CameraRig>(options);
        values = ramp(n);
        rig->addLine(values);
        rig->camera.setupView();
    }
    Camera& camera() { return rig->camera; }
    double delta() const { return rig->data.getDelta(); }

    std::unique_ptr<CameraRig> rig;
    std::vector<float> values;
};

TEST_F(CameraTest, InitialViewEndsAtTheNewestDataWithTheAxisOnTheRight) {
    setUp(300);
    EXPECT_DOUBLE_EQ(camera().m_xMin, 149.0 / 300.0);
    EXPECT_DOUBLE_EQ(camera().m_xMax, 299.0 / 300.0);
    // y fitted to datapoints 149 ... 299 (the newest, at the right edge, included), in whole units.
    EXPECT_DOUBLE_EQ(camera().m_yMin, 149.0);
    EXPECT_DOUBLE_EQ(camera().m_yMax, 299.0);
}

TEST_F(CameraTest, InitialViewStartsAtTheOldestDataWithTheAxisOnTheLeft) {
    setUp(300, axisLeft());
    EXPECT_DOUBLE_EQ(camera().m_xMin, 0.0);
    EXPECT_DOUBLE_EQ(camera().m_xMax, 0.5);
}

TEST_F(CameraTest, YFitRoundsToWholeUnitsAndKeepsFlatDataVisible) {
    rig = std::make_unique<CameraRig>();
    const std::vector<float> y{0.2f, 0.7f, 0.5f, 0.3f};
    rig->addLine(y);
    camera().m_xMin = 0.0;
    camera().m_xMax = 1.0;
    camera().setYLimitsFromView();
    EXPECT_DOUBLE_EQ(camera().m_yMin, 0.0);
    EXPECT_DOUBLE_EQ(camera().m_yMax, 1.0);

    CameraRig flat;
    const std::vector<float> five(10, 5.0f);
    flat.addLine(five);
    flat.camera.setupView();
    EXPECT_LT(flat.camera.m_yMin, 5.0);
    EXPECT_GT(flat.camera.m_yMax, 5.0);
    EXPECT_TRUE(std::isfinite(flat.camera.getNDCMatrix()[1][1]));
}

TEST_F(CameraTest, ProjectionMapsTheViewBoxOntoClipSpace) {
    setUp(100);
    camera().m_xMin = -0.25;
    camera().m_xMax = 0.75;
    rig->settings.yAxisMode = YAxisMode::unpinned;  // keep the y range as set
    camera().m_yMin = 10.0;
    camera().m_yMax = 30.0;
    const glm::mat4 m = camera().getNDCMatrix();
    // Renderers pass x relative to the left edge of the view.
    const glm::vec4 bottomLeft = m * glm::vec4(0.0f, 10.0f, 0.0f, 1.0f);
    const glm::vec4 topRight = m * glm::vec4(1.0f, 30.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(bottomLeft.x, -1.0f);
    EXPECT_FLOAT_EQ(bottomLeft.y, -1.0f);
    EXPECT_FLOAT_EQ(topRight.x, 1.0f);
    EXPECT_FLOAT_EQ(topRight.y, 1.0f);
    EXPECT_FLOAT_EQ(m[2][2], -1.0f);
}

TEST_F(CameraTest, PanningRightStopsOneStepPastTheNewestData) {
    setUp(300);
    for (int i = 0; i < 50; ++i) {
        camera().processKeyboardPressX(keys({Qt::Key_D}));
    }
    EXPECT_DOUBLE_EQ(camera().m_xMax, 299.0 / 300.0 + 0.75 / 300.0);
    const double width = camera().getViewWidth();
    EXPECT_NEAR(width, 150.0 / 300.0, 1e-12);
}

TEST_F(CameraTest, PanningLeftStopsAtThePaddingBeforeTheOldestData) {
    setUp(300);
    for (int i = 0; i < 500; ++i) {
        camera().panX(-0.1);
    }
    EXPECT_DOUBLE_EQ(camera().m_xMin, -0.75 / 300.0);
}

TEST_F(CameraTest, XLimitsBoundPanningWithHalfASpacing) {
    setUp(100);
    rig->configs.xLimitsSet = true;
    rig->configs.xLimits = {0.2, 0.5};
    camera().m_xMin = 0.3;
    camera().m_xMax = 0.4;
    for (int i = 0; i < 100; ++i) {
        camera().panX(0.2);
    }
    EXPECT_DOUBLE_EQ(camera().m_xMax, 0.5 + 0.005);
}

TEST_F(CameraTest, LockedNewestDateMovesOnlyTheFarEdge) {
    setUp(300);
    rig->settings.options.lockMostRecentDate = true;
    const double right = camera().m_xMax;
    const double left = camera().m_xMin;
    camera().panX(0.1);
    EXPECT_DOUBLE_EQ(camera().m_xMax, right);
    EXPECT_DOUBLE_EQ(camera().m_xMin, left - 0.1 * (right - left));
    for (int i = 0; i < 100; ++i) {
        camera().panX(0.5);
    }
    EXPECT_DOUBLE_EQ(camera().m_xMin, 0.0);
}

TEST_F(CameraTest, ZoomInStopsAtOneDatapointWhileZoomOutStillWorks) {
    setUp(100);
    camera().m_xMin = 0.5;
    camera().m_xMax = 0.5 + 0.5 * delta();
    camera().zoomX(2.0, 0.5, -1.0);
    EXPECT_DOUBLE_EQ(camera().m_xMax, 0.5 + 0.5 * delta());
    camera().zoomX(0.5, 0.5, 0.5);
    EXPECT_GT(camera().getViewWidth(), 0.5 * delta());
}

TEST_F(CameraTest, ZoomingOutFromAllDataClampsToThePadding) {
    setUp(100);
    camera().resetXAxis();
    EXPECT_DOUBLE_EQ(camera().m_xMin, -0.75 * delta());
    EXPECT_DOUBLE_EQ(camera().m_xMax, 0.99 + 0.75 * delta());
    camera().zoomX(0.5, 0.5, 0.5);
    EXPECT_DOUBLE_EQ(camera().m_xMin, -0.75 * delta());
    EXPECT_DOUBLE_EQ(camera().m_xMax, 0.99 + 0.75 * delta());
}

TEST_F(CameraTest, WheelAtTheRightEdgeKeepsItFixedAndElsewhereZoomsAboutTheCursor) {
    setUp(300);
    const double right = camera().m_xMax;
    camera().wheelScrollZoom(120.0, 0.999, std::nullopt);
    EXPECT_DOUBLE_EQ(camera().m_xMax, right);
    EXPECT_NEAR(camera().getViewWidth(), (150.0 / 300.0) / 1.24, 1e-12);

    setUp(300);
    const double underCursor = camera().getXValueUnderMouse(0.5);
    camera().wheelScrollZoom(120.0, 0.5, std::nullopt);  // one notch forward: factor 1.24
    EXPECT_NEAR(camera().getXValueUnderMouse(0.5), underCursor, 1e-12);
    EXPECT_NEAR(camera().getViewWidth(), (150.0 / 300.0) / 1.24, 1e-12);
    EXPECT_LT(camera().m_xMax, right);
}

TEST_F(CameraTest, ControlSwitchesZoomingToTheAxisEdgeUntilADragEnds) {
    setUp(300);
    camera().resetXAxis();
    camera().zoomX(2.0, 0.5, 0.5);
    const double right = camera().m_xMax;

    camera().fixZoomToEdge(true, false);
    camera().wheelScrollZoom(120.0, 0.5, std::nullopt);
    EXPECT_DOUBLE_EQ(camera().m_xMax, right);

    camera().fixZoomToEdge(false, true);  // released during a right drag
    EXPECT_TRUE(camera().zoomSwitchedMode());
    camera().ensureZoomSwitchedModeOff();
    EXPECT_FALSE(camera().zoomSwitchedMode());
    camera().wheelScrollZoom(120.0, 0.5, std::nullopt);
    EXPECT_LT(camera().m_xMax, right);
}

TEST_F(CameraTest, PinnedYIgnoresVerticalNavigation) {
    setUp(300);
    const double yMin = camera().m_yMin;
    const double yMax = camera().m_yMax;
    camera().processKeyboardPressY(keys({Qt::Key_Q}));
    camera().processKeyboardPressY(keys({Qt::Key_E}));
    camera().storeViewClickPosition(0.5, 0.5);
    camera().rightMouseMove(0.0, -40.0, true);
    camera().wheelScrollZoom(120.0, std::nullopt, 0.5);
    EXPECT_DOUBLE_EQ(camera().m_yMin, yMin);
    EXPECT_DOUBLE_EQ(camera().m_yMax, yMax);
    camera().processKeyboardPressY(keys({Qt::Key_W}));
    camera().getNDCMatrix();  // the next frame refits
    EXPECT_DOUBLE_EQ(camera().m_yMin, yMin);
    EXPECT_DOUBLE_EQ(camera().m_yMax, yMax);
}

TEST_F(CameraTest, FreeYPansAndZoomsInsideItsLimits) {
    setUp(100);
    rig->settings.yAxisMode = YAxisMode::unpinned;
    rig->settings.yMinLimit = 0.0;
    rig->settings.yMaxLimit = 100.0;
    camera().m_yMin = 10.0;
    camera().m_yMax = 30.0;

    camera().panY(-2.0, false);  // would reach -30: held at the lower limit
    EXPECT_DOUBLE_EQ(camera().m_yMin, 0.0);
    EXPECT_DOUBLE_EQ(camera().m_yMax, 20.0);
    camera().panY(10.0, false);
    EXPECT_DOUBLE_EQ(camera().m_yMax, 100.0);
    EXPECT_DOUBLE_EQ(camera().m_yMin, 80.0);

    camera().zoomY(0.1, 90.0);  // each edge is clamped on its own
    EXPECT_DOUBLE_EQ(camera().m_yMin, 0.0);
    EXPECT_DOUBLE_EQ(camera().m_yMax, 100.0);
    camera().zoomY(2.0, 50.0);
    EXPECT_DOUBLE_EQ(camera().m_yMin, 25.0);
    EXPECT_DOUBLE_EQ(camera().m_yMax, 75.0);

    camera().resetYAxis();
    EXPECT_DOUBLE_EQ(camera().m_yMin, 0.0);
    EXPECT_DOUBLE_EQ(camera().m_yMax, 100.0);
}

TEST_F(CameraTest, KeyPanOfYScalesWithTheAspectRatio) {
    setUp(100);
    rig->settings.yAxisMode = YAxisMode::fixedLimits;
    rig->settings.yMinLimit = -1000.0;
    rig->settings.yMaxLimit = 1000.0;
    camera().m_yMin = 0.0;
    camera().m_yMax = 10.0;
    camera().processKeyboardPressY(keys({Qt::Key_W}));
    EXPECT_NEAR(camera().m_yMin, 0.01 * 0.35 * 10.0 * camera().getAspectRatio(), 1e-12);
}

TEST_F(CameraTest, RightDragIsLimitedToFiftyPixelsPerFrame) {
    setUp(300);
    camera().storeViewClickPosition(0.5, 0.5);
    camera().rightMouseMove(100.0, 0.0, false);
    const double after100 = camera().getViewWidth();

    setUp(300);
    camera().storeViewClickPosition(0.5, 0.5);
    camera().rightMouseMove(50.0, 0.0, false);
    EXPECT_DOUBLE_EQ(camera().getViewWidth(), after100);
    EXPECT_NEAR(after100, (150.0 / 300.0) / (1.0 + 50.0 * 0.012), 1e-12);
}

TEST_F(CameraTest, LeftDragPansAgainstTheCursor) {
    setUp(300);
    const double left = camera().m_xMin;
    camera().leftMouseMove(75.0, 0.0, false);  // a tenth of the 750-pixel plot width
    EXPECT_NEAR(camera().m_xMin, left - 0.7 * 0.1 * camera().getViewWidth(), 1e-12);
}

TEST_F(CameraTest, CursorConversions) {
    setUp(10);  // delta 0.1
    camera().m_xMin = 0.0;
    camera().m_xMax = 1.0;
    EXPECT_DOUBLE_EQ(camera().getXValueUnderMouse(0.25), 0.25);
    EXPECT_EQ(camera().tickIndexUnderMouse(0.25), 3);   // 2.5 rounds away from zero
    EXPECT_EQ(camera().tickIndexUnderMouse(0.24), 2);
    EXPECT_EQ(camera().tickIndexUnderMouse(0.99), 9);   // limited to the last datapoint
    camera().m_xMin = -0.5;
    EXPECT_EQ(camera().tickIndexUnderMouse(0.0), 0);
    EXPECT_EQ(camera().getXLabelUnderMouse(0.0), "0");

    rig->settings.yAxisMode = YAxisMode::unpinned;
    camera().m_yMin = 10.0;
    camera().m_yMax = 20.0;
    EXPECT_DOUBLE_EQ(camera().getYValueUnderMouse(0.3), 13.0);
}

TEST_F(CameraTest, AspectRatioIsPlotWidthOverSubplotHeight) {
    setUp(10);
    EXPECT_DOUBLE_EQ(camera().getAspectRatio(), 750.0 / 575.0);
    rig->heightProportion = 0.5;
    EXPECT_DOUBLE_EQ(camera().getAspectRatio(), 750.0 / (575.0 * 0.5));
    rig->geometry.value = {1600, 1200, 2.0, 50, 25, true};
    EXPECT_DOUBLE_EQ(camera().getAspectRatio(), 1500.0 / (1150.0 * 0.5));
}

}  // namespace
