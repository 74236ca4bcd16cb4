// Getting started: a year of made-up daily candles with a 20-day average, and their volume
// in a band below. Writes chart.png, then opens the window until it is closed.
#include <kestrel/Plotter>

#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <vector>

using namespace kestrel;

int main() {
    // The chart views these vectors, never copies them: they outlive the plotter here.
    const int days = 250;
    std::vector<TimePoint> dates;
    std::vector<float> open, high, low, close, volume, average;
    const TimePoint first{std::chrono::hours(24 * 19'358)};  // 2023-01-01, UTC
    float price = 100.0f;
    for (int i = 0; i < days; ++i) {
        dates.push_back(first + std::chrono::hours(24 * i));
        open.push_back(price);
        price += 2.0f * std::sin(i / 9.0f) + 0.6f * std::cos(i * 1.7f);
        close.push_back(price);
        high.push_back(std::max(open.back(), close.back()) + 0.8f);
        low.push_back(std::min(open.back(), close.back()) - 0.8f);
        volume.push_back(1000.0f + 400.0f * std::abs(close.back() - open.back()));
        float sum = 0.0f;
        for (int j = std::max(0, i - 19); j <= i; ++j) {
            sum += close[j];
        }
        average.push_back(i >= 19 ? sum / 20.0f : std::numeric_limits<float>::quiet_NaN());  // NaN: a gap
    }

    Plotter plotter;                 // one cell, in a window (or off-screen without a display)
    plotter.addLinkedSubplot(0.25);  // a second band below the first, a quarter of the height

    CandlestickSettings candleStyle;
    candleStyle.name = "ACME";
    plotter.candlestick(open, high, low, close, dates, candleStyle);
    LineSettings averageStyle;
    averageStyle.name = "SMA 20";
    averageStyle.color = {1.0f, 0.6f, 0.0f, 1.0f};
    averageStyle.width = 2.0;
    Plot sma = plotter.line(average, dates, averageStyle);
    BarSettings volumeStyle;
    volumeStyle.name = "Volume";
    plotter.bar(volume, dates, volumeStyle, 1);  // into linked subplot 1, the lower band
    plotter.setTitle("Getting started");

    // Every plotting call returns a handle to its plot: restyle, hide, update or remove it.
    LineSettings wider = std::get<LineSettings>(sma.settings());
    wider.width = 3.0;
    sma.setSettings(wider);
    std::cout << sma.name() << " reads " << sma.valuesAt(days - 1).front().value << " on the last day\n";

    plotter.savePng("chart.png");
    plotter.start();
}
