// Helpers for tests that render: reading captured frames and finding cells.
#pragma once

#include "PlotterTestAccess.h"
#include "charts/axes/XTickSource.h"
#include "scene/ViewportLayout.h"

#include <glm/vec4.hpp>

#include <QImage>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace kestrel {

class CentralOpenGlWidget;
class LinkedSubplot;
class PlotWrapperWidget;

struct Frame {
    std::vector<unsigned char> bytes;  // B, G, R, A per pixel, rows top to bottom
    int width = 0;
    int height = 0;

    static Frame from(std::tuple<std::vector<unsigned char>, int, int> capture);
    // Colour at (x, y) with y counted from the top, as 0-255 RGBA.
    glm::ivec4 at(int x, int y) const;
    // Same with y counted from the bottom, as OpenGL viewports do.
    glm::ivec4 atGl(int x, int yFromBottom) const { return at(x, height - 1 - yFromBottom); }
    void savePng(const std::string& path) const;
};

// Pixels of a rectangle (GL coordinates, y from the bottom) near a colour.
int countNear(const Frame& f, const ViewportRect& r, glm::vec4 color, int tolerance = 6);
// Pixels of a rectangle that differ clearly from the background: text, lines, marks.
int countInk(const Frame& f, const ViewportRect& r, glm::vec4 background);

// A colour given in [0, 1] as 0-255 integers, the way the framebuffer stores it.
glm::ivec4 toBytes(glm::vec4 color);

// True when every channel differs by at most `tolerance`.
bool near(glm::ivec4 a, glm::ivec4 b, int tolerance = 2);

std::string describe(glm::ivec4 c);

// What a test run in a process of its own did.
struct ChildRun {
    int exitStatus = -1;  // the exit code, or -1 when a signal ended it
    std::string output;   // standard output and error
    bool passed() const { return exitStatus == 0 && output.find("[  PASSED  ] 1 test") != std::string::npos; }
};
// Runs the disabled test `name` ("Suite.DISABLED_Case") of this executable in a new process
// whose environment differs by `environment`: "NAME=value" sets a variable, "NAME" unsets it.
// For what a process can do only once: choose its platform, find EGL, lose its display.
ChildRun runDisabledTest(const std::string& name, const std::vector<std::string>& environment);

// Linked subplot `idx` of the active cell, and a captured frame of the cell at (0, 0).
LinkedSubplot& subplot(Plotter& plotter, int idx = 0);
Frame frame(Plotter& plotter);
// The chart without its line of values, for tests that count the plots' own pixels.
void utils_withoutValueLine(Plotter& plotter);

PlotWrapperWidget& cellAt(Plotter& plotter, int row, int col);
CentralOpenGlWidget& glWidgetAt(Plotter& plotter, int row, int col);
class WindowViewportObject;
// The pixel layout of the active cell.
const WindowViewportObject& viewportOf(Plotter& plotter);

// The label texts of ticks, in order.
std::vector<std::string> labelsOf(const std::vector<AxisTick>& ticks);

class Camera;

// Maps data coordinates of a subplot to frame pixels (y from the bottom); a value on a log
// scale lands at its log10.
struct PixelMap {
    PixelMap(Plotter& plotter, LinkedSubplot& s);

    int column(double x) const;
    int row(double value) const;

    const Camera& camera;
    ViewportRect band;
};

// Candles whose close stands `half` above their open and whose wicks reach 2 * `half` about
// `mid(i)`, for i from 0 to count - 1.
struct CandleSeries {
    std::vector<float> open, high, low, close;
};
CandleSeries utils_candlesAround(int count, float half, const std::function<float(int)>& mid);

}  // namespace kestrel
