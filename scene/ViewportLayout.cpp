/*
 * Divides the window into a margin for the y axis, a margin below for the x axis and the plot area
 * left over, giving rectangles in device pixels and matrices in clip coordinates.
 */
#include "scene/ViewportLayout.h"

namespace kestrel {

float ViewportLayout::xScale() const {
    return static_cast<float>((windowWidth - widthMargin()) / windowWidth);
}

float ViewportLayout::xTranslation() const {
    const double tx = widthMargin() / windowWidth;
    return static_cast<float>(axisRight ? -tx : tx);
}

glm::mat4 ViewportLayout::sharedXAxisMatrix() const {
    glm::mat4 m(0.0f);
    m[0][0] = xScale();
    m[1][1] = static_cast<float>(availableHeight() / windowHeight);
    m[2][2] = 1.0f;
    m[3][0] = xTranslation();
    m[3][1] = static_cast<float>(heightMargin() / windowHeight);
    m[3][3] = 1.0f;
    return m;
}

glm::mat4 ViewportLayout::linkedSubplotYAxisMatrix() const {
    glm::mat4 m(0.0f);
    m[0][0] = xScale();
    m[1][1] = 1.0f;
    m[2][2] = 1.0f;
    m[3][0] = xTranslation();
    m[3][3] = 1.0f;
    return m;
}

ViewportRect ViewportLayout::wholeWindow() const { return {0, 0, windowWidth, windowHeight}; }

ViewportRect ViewportLayout::linkedSubplotYAxisRect(double bottom, double height) const {
    // Bands are shares of the height above the x-axis margin, not of the window.
    const double a = availableHeight();
    return {0, static_cast<int>(bottom * a + heightMargin()), windowWidth, static_cast<int>(height * a)};
}

ViewportRect ViewportLayout::linkedSubplotPlotRect(double bottom, double height) const {
    ViewportRect rect = linkedSubplotYAxisRect(bottom, height);
    rect.x = axisRight ? 0 : static_cast<int>(widthMargin());
    rect.width = static_cast<int>(windowWidth - widthMargin());
    return rect;
}

}  // namespace kestrel
