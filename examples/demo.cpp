// The living reference of what libkestrel can do. Run without arguments to open the
// window; with --capture PATH it renders off-screen and writes the frame to a PNG.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <kestrel/Plotter>

#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The captured frame is B, G, R, A per pixel; PNG wants R, G, B, A.
bool writePng(const std::string& path, std::vector<unsigned char> pixels, int width, int height) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        std::swap(pixels[i], pixels[i + 2]);
    }
    return stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}

struct Series {
    std::vector<TimePoint> dates;
    std::vector<float> price;
    std::vector<float> movingAverage;  // NaN until the window is full
};

Series randomWalk(int count, int window) {
    std::mt19937 rng(7);
    std::normal_distribution<float> step(0.0f, 1.0f);
    Series s;
    const TimePoint start = TimePoint(std::chrono::hours(24 * 19'000));  // early 2022
    float price = 100.0f;
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        s.dates.push_back(start + std::chrono::hours(24 * i));
        price += step(rng);
        s.price.push_back(price);
        sum += price;
        if (i >= window) {
            sum -= s.price[i - window];
        }
        s.movingAverage.push_back(i + 1 >= window ? static_cast<float>(sum / window)
                                                  : std::numeric_limits<float>::quiet_NaN());
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::string capturePath;
    PlotterArgs args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--capture") == 0 && i + 1 < argc) {
            capturePath = argv[++i];
        } else if (std::strcmp(argv[i], "--dark") == 0) {
            args.colorMode = ColorMode::dark;
        } else {
            std::cerr << "usage: " << argv[0] << " [--dark] [--capture PATH.png]\n";
            return 2;
        }
    }

    const Series series = randomWalk(400, 20);
    Plotter plotter(args);

    LineSettings priceLine;
    priceLine.color = {0.12f, 0.46f, 0.7f};
    priceLine.width = 0.4;
    plotter.line(series.price, series.dates, priceLine);

    LineSettings averageLine;
    averageLine.color = {0.95f, 0.55f, 0.1f};
    averageLine.width = 0.6;
    plotter.line(series.movingAverage, averageLine);  // the x labels are shared

    if (capturePath.empty()) {
        plotter.start();
        return 0;
    }
    auto [pixels, width, height] = plotter._grabFrameBuffer(0, 0);
    if (!writePng(capturePath, std::move(pixels), width, height)) {
        std::cerr << "could not write " << capturePath << "\n";
        return 1;
    }
    std::cout << "wrote " << capturePath << " (" << width << " x " << height << ")\n";
    return 0;
}
