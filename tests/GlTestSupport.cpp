#include "GlTestSupport.h"

#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/PlotWrapperWidget.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

Frame Frame::from(std::tuple<std::vector<unsigned char>, int, int> capture) {
    Frame f;
    std::tie(f.bytes, f.width, f.height) = std::move(capture);
    return f;
}

glm::ivec4 Frame::at(int x, int y) const {
    const unsigned char* p = &bytes.at((static_cast<size_t>(y) * width + x) * 4);
    return {p[2], p[1], p[0], p[3]};
}

void Frame::savePng(const std::string& path) const {
    QImage image(bytes.data(), width, height, width * 4, QImage::Format_ARGB32);
    image.save(QString::fromStdString(path));
}

glm::ivec4 toBytes(glm::vec4 color) {
    return {static_cast<int>(std::lround(color.r * 255.0f)), static_cast<int>(std::lround(color.g * 255.0f)),
            static_cast<int>(std::lround(color.b * 255.0f)), static_cast<int>(std::lround(color.a * 255.0f))};
}

bool near(glm::ivec4 a, glm::ivec4 b, int tolerance) {
    for (int i = 0; i < 4; ++i) {
        if (std::abs(a[i] - b[i]) > tolerance) {
            return false;
        }
    }
    return true;
}

std::string describe(glm::ivec4 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

PlotWrapperWidget& cellAt(Plotter& plotter, int row, int col) { return *implOf(plotter).cells().at({row, col}); }

CentralOpenGlWidget& glWidgetAt(Plotter& plotter, int row, int col) {
    return *cellAt(plotter, row, col).glWidget();
}

const WindowViewportObject& viewportOf(Plotter& plotter) { return implOf(plotter).activeRenderManager().viewport(); }

int countNear(const Frame& f, const ViewportRect& r, glm::vec4 color, int tolerance) {
    int n = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, f.height); ++y) {
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, f.width); ++x) {
            n += near(f.atGl(x, y), toBytes(color), tolerance);
        }
    }
    return n;
}

int countInk(const Frame& f, const ViewportRect& r, glm::vec4 background) {
    const glm::ivec4 bg = toBytes(background);
    int n = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, f.height); ++y) {
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, f.width); ++x) {
            n += !near(f.atGl(x, y), bg, 60);
        }
    }
    return n;
}
