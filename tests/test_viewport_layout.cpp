// Pixel layout of a cell: plot, y-axis and x-axis viewports and transforms. No GL needed.
#include "scene/ViewportLayout.h"

#include <gtest/gtest.h>

using namespace kestrel;

namespace {

// The margins are 50 for the y axis and 25 for the x axis, before the pixel ratio scales them.
ViewportLayout layout(int w, int h, double ratio, bool axisRight) { return {w, h, ratio, 50, 25, axisRight}; }

TEST(ViewportLayout, AxisOnTheRight) {
    const ViewportLayout l = layout(800, 600, 1.0, true);
    // Rectangles count from the bottom left: the x-axis margin lifts the plot to y = 25 and leaves
    // 600 - 25 = 575 of height.
    EXPECT_EQ(l.linkedSubplotPlotRect(0.0, 1.0), (ViewportRect{0, 25, 750, 575}));
    // The y-axis rectangle spans the full width, margin included, so its matrix has to squeeze the
    // plot's part back to 750 pixels.
    EXPECT_EQ(l.linkedSubplotYAxisRect(0.0, 1.0), (ViewportRect{0, 25, 800, 575}));

    const glm::mat4 y = l.linkedSubplotYAxisMatrix();
    EXPECT_FLOAT_EQ(y[0][0], 750.0f / 800.0f);
    // The plot's centre is at pixel 375, 25 left of the window's 400. Over a half width of 400
    // that is -25/400, the same as -50/800.
    EXPECT_FLOAT_EQ(y[3][0], -50.0f / 800.0f);
    EXPECT_FLOAT_EQ(y[1][1], 1.0f);
    EXPECT_FLOAT_EQ(y[3][1], 0.0f);

    const glm::mat4 x = l.sharedXAxisMatrix();
    EXPECT_FLOAT_EQ(x[0][0], 750.0f / 800.0f);
    EXPECT_FLOAT_EQ(x[1][1], 575.0f / 600.0f);
    EXPECT_FLOAT_EQ(x[3][0], -50.0f / 800.0f);
    // The stack runs from 25 to 600, so its centre is 12.5 above the middle: 12.5/300, or 25/600.
    EXPECT_FLOAT_EQ(x[3][1], 25.0f / 600.0f);
    EXPECT_FLOAT_EQ(x[2][2], 1.0f);
    EXPECT_FLOAT_EQ(x[3][3], 1.0f);
    EXPECT_FLOAT_EQ(x[1][0], 0.0f);
    EXPECT_EQ(l.wholeWindow(), (ViewportRect{0, 0, 800, 600}));
}

TEST(ViewportLayout, AxisOnTheLeft) {
    const ViewportLayout l = layout(800, 600, 1.0, false);
    EXPECT_EQ(l.linkedSubplotPlotRect(0.0, 1.0), (ViewportRect{50, 25, 750, 575}));
    EXPECT_FLOAT_EQ(l.sharedXAxisMatrix()[3][0], 50.0f / 800.0f);
    EXPECT_FLOAT_EQ(l.linkedSubplotYAxisMatrix()[3][0], 50.0f / 800.0f);
}

TEST(ViewportLayout, MapsTheUnitSquareOntoThePlotStack) {
    // x = -1 lands on pixel 0 and +1 on the right margin; y = -1 on the x-axis margin.
    const ViewportLayout l = layout(800, 600, 1.0, true);
    const glm::mat4 m = l.sharedXAxisMatrix();
    // Goes from clip space to pixels as a viewport does: shift -1..1 to 0..2, halve it, then
    // multiply by the window's size.
    const auto toPixelX = [&](float ndc) { return ((m * glm::vec4(ndc, 0, 0, 1)).x + 1.0f) * 0.5f * 800.0f; };
    const auto toPixelY = [&](float ndc) { return ((m * glm::vec4(0, ndc, 0, 1)).y + 1.0f) * 0.5f * 600.0f; };
    EXPECT_NEAR(toPixelX(-1.0f), 0.0f, 1e-3);
    EXPECT_NEAR(toPixelX(1.0f), 750.0f, 1e-3);
    EXPECT_NEAR(toPixelY(-1.0f), 25.0f, 1e-3);
    EXPECT_NEAR(toPixelY(1.0f), 600.0f, 1e-3);
}

TEST(ViewportLayout, DevicePixelRatioScalesTheMargins) {
    const ViewportLayout l = layout(1600, 1200, 2.0, true);
    // At ratio 2 the margins are 100 and 50 pixels: 1600 - 100 = 1500 and 1200 - 50 = 1150.
    EXPECT_EQ(l.linkedSubplotPlotRect(0.0, 1.0), (ViewportRect{0, 50, 1500, 1150}));
    EXPECT_FLOAT_EQ(l.linkedSubplotYAxisMatrix()[0][0], 1500.0f / 1600.0f);
    EXPECT_FLOAT_EQ(l.sharedXAxisMatrix()[3][1], 50.0f / 1200.0f);
}

TEST(ViewportLayout, LinkedSubplotBandsTruncateToWholePixels) {
    const ViewportLayout l = layout(800, 600, 1.0, true);
    // Of 575 pixels, 0.3 is 172.5 and 0.7 is 402.5. Both truncate, so this band starts at 25 + 172
    // = 197 and is 402 high, and the two bands together leave one pixel of the stack over.
    EXPECT_EQ(l.linkedSubplotPlotRect(0.3, 0.7), (ViewportRect{0, 197, 750, 402}));
    EXPECT_EQ(l.linkedSubplotPlotRect(0.0, 0.3), (ViewportRect{0, 25, 750, 172}));
    EXPECT_EQ(l.linkedSubplotYAxisRect(0.3, 0.7), (ViewportRect{0, 197, 800, 402}));
}

}  // namespace
