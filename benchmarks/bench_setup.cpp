// What building a chart costs: reading candles from CSV, the time to add a candlestick
// plot, the memory a plot holds when it has a subplot of its own, and a live update of the
// newest candle. Run under Xvfb:
// scripts/bench.sh
#include "plotter/CandleCsvReader.h"
#include "plotter/Plotter.h"

#include "ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <chrono>
#include <algorithm>
#include <memory>
#include <vector>

using namespace kestrel;

namespace {

std::vector<float> ramp(std::size_t n, float from) {
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = from + static_cast<float>(i % 50);
    }
    return v;
}

// Candles of `n` datapoints whose series ramp from their low to their high.
struct RampCandles {
    explicit RampCandles(std::size_t n)
        : low(ramp(n, 10.0f)), open(ramp(n, 11.0f)), close(ramp(n, 12.0f)), high(ramp(n, 13.0f)) {}
    std::vector<float> low, open, close, high;
};

// Each iteration adds a 1e3-candle plot to a linked subplot of its own (made outside the
// timing), so every add takes the first-plot path a host's first call takes.
void BM_AddCandlestickPlot(benchmark::State& state) {
    const RampCandles candles(static_cast<std::size_t>(state.range(0)));
    Plotter plotter;
    int subplot = 0;
    for (auto _ : state) {
        state.PauseTiming();
        plotter.addLinkedSubplot(0.001);
        ++subplot;
        state.ResumeTiming();
        plotter.candlestick(candles.open, candles.high, candles.low, candles.close, {}, std::nullopt, subplot);
    }
}

// Adding 1e6 annotations to a chart of as many datapoints: two texts repeated ("Buy",
// "Sell"), or every text its own ("Note 123456", each measured, i.e. shaped, once), or every
// text its own in Japanese and Hebrew. The chart is made outside the timing.
void BM_AddAnnotations(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<float> y(count, 1.0f);
    std::vector<int> xs(count);
    std::vector<std::string> texts(count);
    for (std::size_t i = 0; i < count; ++i) {
        xs[i] = static_cast<int>(i);
        const std::string number = std::to_string(i);
        texts[i] = state.range(1) == 0 ? (i % 2 == 0 ? "Buy" : "Sell")
                   : state.range(1) == 1 ? "Note " + number
                                         : "\xe6\xb3\xa8 \xd7\xa9" + number;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto plotter = std::make_unique<Plotter>();
        plotter->line(y);
        state.ResumeTiming();
        plotter->annotations(xs, texts, y);
        state.PauseTiming();
        plotter.reset();
        state.ResumeTiming();
    }
}

// A new chart's first call with 1e7 candles: the checks and the levels of detail (a long
// level made in one chunk a core). The chart is made and ended outside the timing.
void BM_CandlestickOfANewChart(benchmark::State& state) {
    const RampCandles candles(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto plotter = std::make_unique<Plotter>();
        state.ResumeTiming();
        plotter->candlestick(candles.open, candles.high, candles.low, candles.close);
        state.PauseTiming();
        plotter.reset();
        state.ResumeTiming();
    }
}

// The floor of the row above: one pass over the four series into fresh pages.
void BM_OnePassIntoFreshPages(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const std::vector<float> source = ramp(4 * n, 10.0f);
    for (auto _ : state) {
        std::vector<float> fresh(source.size());
        std::copy(source.begin(), source.end(), fresh.begin());
        benchmark::DoNotOptimize(fresh.data());
    }
}

// Captured frames of one candlestick subplot with a legend: what a frame asks of GL beyond
// the draws themselves (traced with apitrace, compare two iteration counts).
void BM_CandleSubplotFrame(benchmark::State& state) {
    const std::vector<float> low = ramp(1000, 10.0f);
    const std::vector<float> high = ramp(1000, 13.0f);
    Plotter plotter;
    plotter.candlestick(low, high, low, high);
    plotter.setLegend(std::vector<std::string>{"Candles"});
    for (auto _ : state) {
        benchmark::DoNotOptimize(plotter._grabFrameBuffer(0, 0));
    }
}

// A file of `lines` daily candles with a date and a volume column, written once.
std::string candleCsv(long lines) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kestrel_bench_" + std::to_string(lines) + ".csv")).string();
    if (!std::filesystem::exists(path)) {
        std::ofstream out(path);
        out << "Date,Open,High,Low,Close,Volume\n";
        char line[128];
        for (long i = 0; i < lines; ++i) {
            const float open = 100.0f + static_cast<float>(i % 997) * 0.01f;
            std::snprintf(line, sizeof(line), "2020-%02ld-%02ld,%.2f,%.2f,%.2f,%.2f,%ld\n", 1 + i % 12, 1 + i % 28, open,
                          open + 1.25f, open - 0.75f, open + 0.5f, 1000 + i % 5000);
            out << line;
        }
    }
    return path;
}

// Lines per second of reading candles with dates (items_per_second).
void BM_ReadCsv(benchmark::State& state) {
    const std::string path = candleCsv(state.range(0));
    for (auto _ : state) {
        const CandleDataCSV data = utils_readCandlesFromCsv(path);
        benchmark::DoNotOptimize(data.close.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

enum PlotKind { line = 0, candles = 1, bars = 2, lineAndMarkers = 3, lineAndLegend = 4 };

// Resident growth per plot while 100 linked subplots are added and each gets one small
// plot of the kind in range(0), drawn once (on llvmpipe GL objects live in process memory).
// A scatter plot or a legend needs a plot under it: what one costs is its row less the line's.
void BM_MemoryPerSubplotPlot(benchmark::State& state) {
    constexpr int kSubplots = 100;
    const std::vector<float> y = ramp(100, 10.0f);
    const std::vector<float> high = ramp(100, 11.0f);
    const std::vector<int> markerX{10, 50, 90};
    const std::vector<float> markerY{1.0f, 5.0f, 9.0f};
    for (auto _ : state) {
        // Memory an earlier run freed would otherwise be reused unseen.
        malloc_trim(0);
        Plotter plotter;
        plotter._grabFrameBuffer(0, 0);
        const long before = residentBytes();
        for (int i = 1; i <= kSubplots; ++i) {
            plotter.addLinkedSubplot(0.005);
            switch (static_cast<PlotKind>(state.range(0))) {
                case line:
                    plotter.line(y, {}, std::nullopt, i);
                    break;
                case candles:
                    plotter.candlestick(y, high, y, high, {}, std::nullopt, i);
                    break;
                case bars:
                    plotter.bar(y, {}, std::nullopt, i);
                    break;
                case lineAndMarkers:
                    plotter.line(y, {}, std::nullopt, i);
                    plotter.scatter(markerX, markerY, std::nullopt, i);
                    break;
                case lineAndLegend:
                    plotter.line(y, {}, std::nullopt, i);
                    plotter.setLegend(std::vector<std::string>{"ramp"}, std::nullopt, i);
                    break;
            }
        }
        plotter._grabFrameBuffer(0, 0);
        state.counters["kB_per_plot"] = static_cast<double>(residentBytes() - before) / kSubplots / 1024.0;
    }
}

}  // namespace

// Live data: one trade changes the newest of `n` candles, which the chart is told of (CPU
// time of the update; the next frame draws it). The first update, which lays the levels out
// with room to grow, is made before the timing.
void BM_UpdateLastCandle(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::vector<float> low = ramp(n, 10.0f);
    std::vector<float> open = ramp(n, 11.0f);
    std::vector<float> close = ramp(n, 12.0f);
    std::vector<float> high = ramp(n, 13.0f);
    Plotter plotter;
    const Plot candles = plotter.candlestick(open, high, low, close);
    // With five indicators (SMA, EMA, Bollinger bands, RSI and MACD) computed again from the
    // changed candle on.
    if (state.range(1) > 0) {
        for (IndicatorKind kind : {IndicatorKind::sma, IndicatorKind::ema, IndicatorKind::bollinger,
                                   IndicatorKind::rsi, IndicatorKind::macd}) {
            IndicatorSettings settings;
            settings.kind = kind;
            plotter.indicator(candles, settings);
        }
    }
    plotter._grabFrameBuffer(0, 0);
    const auto update = [&] {
        plotter.updateSeries({{open.data(), high.data(), low.data(), close.data()}}, n, n - 1);
    };
    update();
    const float low0 = low.back();
    const float high0 = high.back();
    for (auto _ : state) {
        close.back() = close.back() + 0.01f > high0 ? low0 : close.back() + 0.01f;
        update();
    }
    plotter._grabFrameBuffer(0, 0);
}

// The first live update of a chart of `n` candles, one appended (CPU time; the next frame
// draws it): the one that used to lay the levels out afresh with room to grow. Wall time of
// the update alone.
void BM_FirstLiveUpdate(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        std::vector<float> low = ramp(n, 10.0f);
        std::vector<float> open = ramp(n, 11.0f);
        std::vector<float> close = ramp(n, 12.0f);
        std::vector<float> high = ramp(n, 13.0f);
        for (std::vector<float>* series : {&low, &open, &close, &high}) {
            series->reserve(n + 1);
        }
        Plotter plotter;
        plotter.candlestick(open, high, low, close);
        plotter._grabFrameBuffer(0, 0);
        low.push_back(low.back());
        open.push_back(open.back());
        close.push_back(close.back());
        high.push_back(high.back());
        const auto began = std::chrono::steady_clock::now();
        plotter.updateSeries({{open.data(), high.data(), low.data(), close.data()}}, n + 1, n);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    }
}

BENCHMARK(BM_ReadCsv)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddCandlestickPlot)->Arg(1'000)->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddAnnotations)
    ->ArgsProduct({{1'000'000}, {0, 1, 2}})
    ->ArgNames({"annotations", "distinct"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CandlestickOfANewChart)->Arg(10'000'000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnePassIntoFreshPages)->Arg(10'000'000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryPerSubplotPlot)
    ->Arg(line)
    ->Arg(candles)
    ->Arg(bars)
    ->Arg(lineAndMarkers)
    ->Arg(lineAndLegend)
    ->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FirstLiveUpdate)->Arg(1'000'000)->Arg(10'000'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateLastCandle)
    ->ArgsProduct({{1'000'000, 10'000'000}, {0, 5}})
    ->ArgNames({"candles", "indicators"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CandleSubplotFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
