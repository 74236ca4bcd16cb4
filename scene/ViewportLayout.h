// Pixel layout of one cell: where the plot stack, each linked subplot band and the
// axis margins lie, and the transforms that place axes in them. Pure maths, no GL.
#pragma once

#include <glm/mat4x4.hpp>

namespace kestrel {

struct ViewportRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ViewportRect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

struct ViewportLayout {
    int windowWidth = 0;   // W, device pixels
    int windowHeight = 0;  // H, device pixels
    double pixelRatio = 1.0;
    int widthMarginSize = 50;   // logical pixels
    int heightMarginSize = 25;  // logical pixels
    bool axisRight = true;

    double widthMargin() const { return pixelRatio * widthMarginSize; }
    double heightMargin() const { return pixelRatio * heightMarginSize; }
    double availableHeight() const { return windowHeight - heightMargin(); }

    glm::mat4 sharedXAxisMatrix() const;
    glm::mat4 linkedSubplotYAxisMatrix() const;
    ViewportRect wholeWindow() const;
    ViewportRect linkedSubplotYAxisRect(double bottom, double height) const;
    ViewportRect linkedSubplotPlotRect(double bottom, double height) const;

private:
    float xScale() const;
    float xTranslation() const;
};

}  // namespace kestrel
