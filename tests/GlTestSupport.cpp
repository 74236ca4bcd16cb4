/*
 * Reaches through a Plotter to its subplots, cells and captured frames, and measures those frames
 * pixel by pixel. A capture becomes a Frame with rows from the top, while rectangles and PixelMap
 * count from the bottom, so the counting helpers read through atGl. PixelMap turns data
 * coordinates into the same bottom-up pixels. A test that needs a process of its own is run by
 * starting this executable again through a shell and collecting its output.
 */
#include "GlTestSupport.h"

#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/PlotWrapperWidget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

namespace kestrel {

Frame Frame::from(std::tuple<std::vector<unsigned char>, int, int> capture) {
    Frame f;
    std::tie(f.bytes, f.width, f.height) = std::move(capture);
    return f;
}

// The bytes lie as B, G, R, A, so red is p[2]. In a frame 400 wide, pixel (3, 2) starts at (2 *
// 400 + 3) * 4 = 3212. Keep x below the width: a larger one lands in the next row.
glm::ivec4 Frame::at(int x, int y) const {
    const unsigned char* p = &bytes.at((static_cast<size_t>(y) * width + x) * 4);
    return {p[2], p[1], p[0], p[3]};
}

void Frame::savePng(const std::string& path) const {
    // Format_ARGB32 is a 32-bit word that lies as B, G, R, A in little-endian memory, so the bytes
    // fit as they are. The image views them without a copy.
    QImage image(bytes.data(), width, height, width * 4, QImage::Format_ARGB32);
    image.save(QString::fromStdString(path));
}

// The strings go into a shell command between single quotes, so they must hold none. List names to
// unset before assignments: env stops reading options at the first NAME=value.
ChildRun runDisabledTest(const std::string& name, const std::vector<std::string>& environment) {
    std::string command = "env";
    for (const std::string& change : environment) {
        command += change.find('=') == std::string::npos ? " -u '" + change + "'" : " '" + change + "'";
    }
    // The pid is filled in here because /proc/self would mean whichever process resolves it, which
    // is env and not this test.
    command += " /proc/" + std::to_string(getpid()) + "/exe --gtest_also_run_disabled_tests --gtest_filter='" + name +
               "' 2>&1";
    ChildRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    std::size_t read = 0;
    // Reading to the end before pclose keeps the child from blocking on a full pipe.
    while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
        run.output.append(buffer, read);
    }
    const int status = pclose(pipe);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

glm::ivec4 toBytes(glm::vec4 color) {
    // Rounds instead of cutting off: 0.122 * 255 = 31.11 gives 31, and 0.5 gives 128.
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

LinkedSubplot& subplot(Plotter& plotter, int idx) {
    return implOf(plotter).activeRenderManager().linkedSubplot(static_cast<std::size_t>(idx));
}

void utils_withoutValueLine(Plotter& plotter) { plotter.setValueLine(ValueLineSettings{false}); }

Frame frame(Plotter& plotter) { return Frame::from(plotter._grabFrameBuffer(0, 0)); }

PlotWrapperWidget& cellAt(Plotter& plotter, int row, int col) { return *implOf(plotter).cells().at({row, col}); }

CentralOpenGlWidget& glWidgetAt(Plotter& plotter, int row, int col) {
    return *cellAt(plotter, row, col).glWidget();
}

const WindowViewportObject& viewportOf(Plotter& plotter) { return implOf(plotter).activeRenderManager().viewport(); }

int countNear(const Frame& f, const ViewportRect& r, glm::vec4 color, int tolerance) {
    int n = 0;
    // Clamped to the frame, so a rectangle that reaches outside counts its visible part and at()
    // is not asked for missing pixels.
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
            // One channel more than 60 away from the background is enough; fainter smoothing at
            // edges is not counted.
            n += !near(f.atGl(x, y), bg, 60);
        }
    }
    return n;
}

std::vector<std::string> labelsOf(const std::vector<AxisTick>& ticks) {
    std::vector<std::string> labels;
    for (const AxisTick& tick : ticks) {
        labels.push_back(tick.label);
    }
    return labels;
}

// camera is a reference and follows later zooming, while band is a copy: after a resize, build a
// new map.
PixelMap::PixelMap(Plotter& plotter, LinkedSubplot& s)
    : camera(s.camera()),
      band(viewportOf(plotter).layout().linkedSubplotPlotRect(s.band().bottom, s.band().height)) {}

// With a view from -0.5 to 9.5 and a band of 800 pixels starting at 0, x = 2 gives 2.5 / 10 * 800
// = 200.
int PixelMap::column(double x) const {
    return band.x + static_cast<int>((x - camera.xMin()) / (camera.xMax() - camera.xMin()) * band.width);
}

int PixelMap::row(double value) const {
    const double y = FrameContext::toAxis(value, camera.logScale());
    return band.y + static_cast<int>((y - camera.yMin()) / (camera.yMax() - camera.yMin()) * band.height);
}

CandleSeries utils_candlesAround(int count, float half, const std::function<float(int)>& mid) {
    CandleSeries c;
    for (int i = 0; i < count; ++i) {
        // For mid 10 and half 1 the candle opens at 9, closes at 11 and reaches from 8 to 12.
        const float m = mid(i);
        c.open.push_back(m - half);
        c.close.push_back(m + half);
        c.high.push_back(m + 2 * half);
        c.low.push_back(m - 2 * half);
    }
    return c;
}

}  // namespace kestrel
