// One chart with something of every kind (candles with dates, a line, markers, volume bars in
// a linked subplot, legends, title and axis labels), for tests that compare how the same
// chart comes out on different paths.
#pragma once

#include "plotter/Plotter.h"

#include <chrono>
#include <cmath>
#include <vector>

namespace kestrel {

struct ChartFixture {
    ChartFixture() {
        const TimePoint start{std::chrono::hours(24 * 19000)};
        for (int i = 0; i < 120; ++i) {
            const float base = 100.0f + 8.0f * std::sin(i * 0.08f);
            open.push_back(base);
            close.push_back(base + (i % 3 ? 1.5f : -1.5f));
            high.push_back(base + 3.0f);
            low.push_back(base - 3.0f);
            average.push_back(base + 0.5f);
            volume.push_back(1000.0f + 400.0f * std::cos(i * 0.3f));
            dates.push_back(start + std::chrono::hours(24 * i));
        }
        markerX = {20, 60, 100};
        markerY = {high[20] + 2.0f, high[60] + 2.0f, high[100] + 2.0f};
    }

    void drawOn(Plotter& plotter) const {
        plotter.addLinkedSubplot(0.3);
        plotter.candlestick(open, high, low, close, dates);
        plotter.line(average, dates);
        plotter.scatter(markerX, markerY);
        plotter.bar(volume, dates, std::nullopt, 1);
        plotter.setLegend(std::vector<std::string>{"Price", "Average", "Marks"}, std::nullopt, 0);
        plotter.setTitle("Same chart everywhere");
        plotter.setXLabel("Date");
        plotter.setYLabel("Price");
    }

    std::vector<float> open, high, low, close, average, volume, markerY;
    std::vector<int> markerX;
    std::vector<TimePoint> dates;
};

}  // namespace kestrel
