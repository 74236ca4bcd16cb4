// Uses only the installed public header: no internal headers, no Qt headers.
#include <kestrel/Plotter>

#include <cstdio>
#include <stdexcept>
#include <type_traits>

// A host's own names beside the library's: everything the library declares is in namespace
// kestrel, so these do not collide with its Font and TimePoint.
struct Font {
    int points = 0;
};
using TimePoint = double;
static_assert(!std::is_same_v<TimePoint, kestrel::TimePoint>, "the host's TimePoint stays its own");
static_assert(std::is_class_v<::Font> && std::is_enum_v<kestrel::Font>, "the host's Font stays its own");

// The one line a host written against the unqualified names adds.
using namespace kestrel;

int main() {
    PlotterArgs args;
    args.width = 400;
    args.height = 300;
    args.colorMode = ColorMode::dark;
    Plotter plotter(args);
    plotter.addSubplot(0, 1, 1, 1);
    plotter.addLinkedSubplot(0.25);
    plotter.resizeLinkedSubplots({0.5, 0.5});
    plotter.setActiveSubplot(0, 0);
    try {
        plotter.setActiveSubplot(5, 5);
        std::puts("missing cell was not refused");
        return 1;
    } catch (const std::runtime_error&) {
    }
    auto [pixels, width, height] = plotter._grabFrameBuffer(0, 1);
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height * 4) {
        std::puts("bad frame size");
        return 1;
    }
    // Dark background: 0.122 of full scale in every colour channel.
    const unsigned char red = pixels[(height / 2 * width + width / 2) * 4 + 2];
    if (red < 30 || red > 32) {
        std::printf("unexpected background %d\n", red);
        return 1;
    }
    // The settings operations and the CSV reader are reachable from the installed header.
    const std::vector<float> y{1, 2, 3, 2, 1};
    plotter.line(y);
    plotter.setXLimits(1, 3);
    plotter.setYLimits(0.0, 4.0);
    plotter.setBackgroundColor({0.0f, 0.0f, 0.0f});
    try {
        plotter._readDataFromCSV("no_such_file.csv");
        std::puts("missing CSV file was not refused");
        return 1;
    } catch (const std::runtime_error&) {
    }
    std::puts("host ok");
    return 0;
}
