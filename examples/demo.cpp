// The living reference of what libkestrel can do. Run without arguments to open the
// window; with --capture PATH it renders off-screen and writes the frame to a PNG.
// --csv FILE charts the candles of a CSV file instead of the synthetic ones;
// --write-csv FILE writes the synthetic candles as such a file and exits;
// --live feeds the chart a toy market: a few trades a second, a new candle every few seconds.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <kestrel/Plotter>

#include <date/date.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace kestrel;

namespace {

// The captured frame is B, G, R, A per pixel; PNG wants R, G, B, A.
bool writePng(const std::string& path, std::vector<unsigned char> pixels, int width, int height) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        std::swap(pixels[i], pixels[i + 2]);
    }
    return stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}

// Opens the window, or writes the frame of cell (0, 0) to a PNG at `capturePath`; returns
// the exit status of the demo.
int show(Plotter& plotter, const std::string& path) {
    if (path.empty()) {
        plotter.start();
        return 0;
    }
    auto [pixels, width, height] = plotter._grabFrameBuffer(0, 0);
    if (!writePng(path, std::move(pixels), width, height)) {
        std::cerr << "could not write " << path << "\n";
        return 1;
    }
    std::cout << "wrote " << path << " (" << width << " x " << height << ")\n";
    return 0;
}

struct Candles {
    std::vector<TimePoint> dates;
    std::vector<float> open, high, low, close, volume;
    std::vector<float> movingAverage;  // NaN until the window is full
};

// A random walk of daily candles with a moving average of the closes.
Candles syntheticCandles(int count, int window) {
    std::mt19937 rng(7);
    std::normal_distribution<float> move(0.0f, 1.2f);
    std::uniform_real_distribution<float> wick(0.1f, 1.5f);
    std::uniform_real_distribution<float> volume(2000.0f, 9000.0f);
    Candles c;
    const TimePoint start = TimePoint(std::chrono::hours(24 * 19'000));  // early 2022
    float last = 100.0f;
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const float open = last;
        const float close = open + move(rng);
        c.dates.push_back(start + std::chrono::hours(24 * i));
        c.open.push_back(open);
        c.close.push_back(close);
        c.high.push_back(std::max(open, close) + wick(rng));
        c.low.push_back(std::min(open, close) - wick(rng));
        c.volume.push_back(volume(rng) * (1.0f + std::abs(close - open)));
        sum += close;
        if (i >= window) {
            sum -= c.close[i - window];
        }
        c.movingAverage.push_back(i + 1 >= window ? static_cast<float>(sum / window)
                                                  : std::numeric_limits<float>::quiet_NaN());
        last = close;
    }
    return c;
}

// A toy market feed for the chart: trades move the newest candle, and every 30th trade
// opens a new one. The vectors grow as a host's would (they may move; the chart is told).
class ToyFeed {
public:
    explicit ToyFeed(Candles& candles) : m_c(candles) {}

    void trade(Plotter& plotter) {
        const std::size_t from = m_c.close.size() - 1;
        if (++m_trades % 30 == 0) {
            openCandle();
        }
        const float price = m_c.close.back() + m_move(m_rng);
        m_c.close.back() = price;
        m_c.high.back() = std::max(m_c.high.back(), price);
        m_c.low.back() = std::min(m_c.low.back(), price);
        m_c.volume.back() += m_size(m_rng);
        const std::size_t n = m_c.close.size();
        constexpr std::size_t kWindow = 20;
        float sum = 0.0f;
        for (std::size_t i = n - kWindow; i < n; ++i) {
            sum += m_c.close[i];
        }
        m_c.movingAverage.back() = sum / kWindow;
        // Candles, average (the markers stay), then the volumes below.
        plotter.updateSeries({{m_c.open.data(), m_c.high.data(), m_c.low.data(), m_c.close.data()},
                              {m_c.movingAverage.data()},
                              {},
                              {}},
                             n, from, m_c.dates);
        plotter.updateSeries({{m_c.volume.data()}}, n, from, m_c.dates, 1);
    }

private:
    void openCandle() {
        const float last = m_c.close.back();
        m_c.dates.push_back(m_c.dates.back() + std::chrono::hours(24));
        for (auto* series : {&m_c.open, &m_c.close, &m_c.high, &m_c.low, &m_c.movingAverage}) {
            series->push_back(last);
        }
        m_c.volume.push_back(0.0f);
    }

    Candles& m_c;
    int m_trades = 0;
    std::mt19937 m_rng{11};
    std::normal_distribution<float> m_move{0.0f, 0.3f};
    std::uniform_real_distribution<float> m_size{50.0f, 400.0f};
};

date::sys_days dayOf(TimePoint t) { return date::floor<date::days>(t); }

bool writeCsv(const std::string& path, const Candles& c) {
    std::ofstream out(path);
    out << "Date,Open,High,Low,Close,Volume\n";
    for (std::size_t i = 0; i < c.close.size(); ++i) {
        out << date::format("%F", dayOf(c.dates[i])) << ',' << c.open[i] << ',' << c.high[i] << ',' << c.low[i]
            << ',' << c.close[i] << ',' << c.volume[i] << '\n';
    }
    return static_cast<bool>(out);
}

// Candles of a CSV file, with its dates as x labels when it has a "Date" column.
void chartCsv(Plotter& plotter, const CandleDataCSV& data, const std::string& path) {
    if (data.dates.empty()) {
        plotter.candlestick(data.open, data.high, data.low, data.close);
    } else {
        plotter.candlestick(data.open, data.high, data.low, data.close, data.dates);
    }
    plotter.setTitle(path);
    plotter.setXLabel(data.dates.empty() ? "Row" : "Date");
    plotter.setYLabel("Price");
}

}  // namespace

int main(int argc, char** argv) {
    std::string capturePath;
    std::string csvPath;
    std::string sampleCsvPath;
    bool live = false;
    PlotterArgs args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--capture") == 0 && i + 1 < argc) {
            capturePath = argv[++i];
        } else if (std::strcmp(argv[i], "--csv") == 0 && i + 1 < argc) {
            csvPath = argv[++i];
        } else if (std::strcmp(argv[i], "--write-csv") == 0 && i + 1 < argc) {
            sampleCsvPath = argv[++i];
        } else if (std::strcmp(argv[i], "--live") == 0) {
            live = true;
        } else if (std::strcmp(argv[i], "--dark") == 0) {
            args.colorMode = ColorMode::dark;
        } else {
            std::cerr << "usage: " << argv[0]
                      << " [--dark] [--live] [--capture PATH.png] [--csv FILE.csv | --write-csv FILE.csv]\n";
            return 2;
        }
    }

    Candles candles = syntheticCandles(400, 20);
    if (!sampleCsvPath.empty()) {
        if (!writeCsv(sampleCsvPath, candles)) {
            std::cerr << "could not write " << sampleCsvPath << "\n";
            return 1;
        }
        return 0;
    }

    Plotter plotter(args);
    CandleDataCSV fromFile;  // the plot views it: it lives as long as the plotter
    if (!csvPath.empty()) {
        try {
            fromFile = plotter._readDataFromCSV(csvPath);
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            return 1;
        }
        chartCsv(plotter, fromFile, csvPath);
        return show(plotter, capturePath);
    }
    plotter.addLinkedSubplot(0.25);  // volume below the prices

    plotter.candlestick(candles.open, candles.high, candles.low, candles.close, candles.dates);

    LineSettings averageLine;
    averageLine.color = {0.95f, 0.55f, 0.1f};
    averageLine.width = 0.6;
    plotter.line(candles.movingAverage, averageLine);  // the x labels are shared

    BarSettings volumeBars;
    volumeBars.color = {0.35f, 0.5f, 0.75f};
    plotter.bar(candles.volume, volumeBars, 1);

    // Mark the highest high and the lowest low of the last 120 days. Like every series,
    // the marker positions and values must outlive the plot.
    const auto recentHigh = std::max_element(candles.high.end() - 120, candles.high.end());
    const auto recentLow = std::min_element(candles.low.end() - 120, candles.low.end());
    const std::vector<TimePoint> highDate{candles.dates[recentHigh - candles.high.begin()]};
    const std::vector<TimePoint> lowDate{candles.dates[recentLow - candles.low.begin()]};
    const std::vector<float> aboveHigh{*recentHigh + 1.5f};
    const std::vector<float> belowLow{*recentLow - 1.5f};
    ScatterSettings marks;
    marks.color = {0.2f, 0.2f, 0.9f};
    marks.shape = ScatterShape::triangleDown;
    plotter.scatter(highDate, aboveHigh, marks);
    marks.shape = ScatterShape::triangleUp;
    plotter.scatter(lowDate, belowLow, marks);

    plotter.setTitle("Synthetic daily prices");
    plotter.setXLabel("Date");
    plotter.setYLabel("Price");
    // A lightly tinted box keeps the legend readable over the candles.
    LegendSettings legend;
    legend.boxColor = args.colorMode == ColorMode::dark ? std::vector<float>{0.12f, 0.12f, 0.12f, 0.85f}
                                                        : std::vector<float>{1.0f, 1.0f, 1.0f, 0.85f};
    legend.fontSize = 13;
    plotter.setLegend(std::vector<std::string>{"Price", "20-day average", "Recent high", "Recent low"}, legend, 0);
    plotter.setLegend(std::vector<std::string>{"Volume"}, legend, 1);

    ToyFeed feed(candles);
    if (live) {
        if (!capturePath.empty()) {
            // Off-screen: ten seconds of trading at once, then the frame.
            for (int i = 0; i < 100; ++i) {
                feed.trade(plotter);
            }
        }
        plotter.addTimer(100, [&] { feed.trade(plotter); });
    }
    return show(plotter, capturePath);
}
