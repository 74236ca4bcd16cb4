// Per-frame costs: the y fit that runs every frame while y is pinned, the date ticks, whole captured frames
// (the GL draw included) of candles, lines and fills, and frames while the user pans or moves the
// crosshair. Run under
// Xvfb: scripts/bench.sh
#include "PlotterTestAccess.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/PlotWrapperWidget.h"
#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "scene/SharedXData.h"

#include <date/tz.h>

#include "ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <malloc.h>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace kestrel;

namespace {

// A seeded Gaussian random walk: like prices, its swings grow with the span looked at.
std::vector<float> randomWalk(std::size_t n) {
    std::mt19937 rng(5);
    std::normal_distribution<float> step(0.0f, 1.0f);
    std::vector<float> y(n);
    float v = 10000.0f;
    for (std::size_t i = 0; i < n; ++i) {
        v += step(rng);
        y[i] = v;
    }
    return y;
}

LinkedSubplot& firstSubplot(Plotter& plotter) {
    return *implOf(plotter).activeRenderManager().linkedSubplots().front();
}

// One frame's y fit at the initial view (range(1) = 0) or with the whole series in view.
void BM_YFit(benchmark::State& state) {
    const std::vector<float> y = randomWalk(static_cast<std::size_t>(state.range(0)));
    Plotter plotter;
    plotter.line(y);
    Camera& camera = firstSubplot(plotter).camera();
    if (state.range(1) == 1) {
        camera.resetXAxis();
    }
    for (auto _ : state) {
        camera.setYLimitsFromView();
        benchmark::DoNotOptimize(camera.yMax());
    }
}

// A line's frame at the initial view (range(1) = 0) or with the whole series in view.
void BM_LineFrame(benchmark::State& state) {
    const std::vector<float> y = randomWalk(static_cast<std::size_t>(state.range(0)));
    Plotter plotter;
    plotter.line(y);
    if (state.range(1) == 1) {
        implOf(plotter).activeRenderManager().linkedSubplot(0).camera().resetXAxis();
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(plotter._grabFrameBuffer(0, 0));
    }
}

struct CandleSeries {
    explicit CandleSeries(std::size_t n) : close(randomWalk(n)) {
        open.resize(n);
        high.resize(n);
        low.resize(n);
        volume.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            open[i] = i == 0 ? close[0] : close[i - 1];
            high[i] = std::max(open[i], close[i]) + 0.5f;
            low[i] = std::min(open[i], close[i]) - 0.5f;
            volume[i] = 1000.0f + 400.0f * std::abs(close[i] - open[i]) + static_cast<float>(i % 97) * 5.0f;
        }
    }
    std::vector<float> close, open, high, low, volume;
};

enum View { initial = 0, whole = 1, pan500 = 2 };

// Candles with volume bars in a linked subplot below: frames at the initial view, with the
// whole series in view, or panned by 500 candles every frame (back and forth). Reports
// the memory the library holds per candle: resident growth while the plots are added and
// the first frame drawn (on llvmpipe the GL buffers live in process memory too), freed
// memory returned first, the host's own series excluded.
void BM_CandleFrame(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const CandleSeries series(n);
    Plotter plotter;
    plotter.addLinkedSubplot(0.25);
    malloc_trim(0);
    const long before = residentBytes();
    plotter.candlestick(series.open, series.high, series.low, series.close);
    plotter.bar(series.volume, {}, std::nullopt, 1);
    plotter._grabFrameBuffer(0, 0);
    malloc_trim(0);
    const long after = residentBytes();
    const auto& subplots = implOf(plotter).activeRenderManager().linkedSubplots();
    if (state.range(1) == whole) {
        for (auto& subplot : subplots) {
            subplot->camera().resetXAxis();
        }
    }
    int frame = 0;
    for (auto _ : state) {
        if (state.range(1) == pan500) {
            const double step = frame % 2 == 0 ? -500.0 : 500.0;
            for (auto& subplot : subplots) {
                Camera& camera = subplot->camera();
                camera.setXView(camera.xMin() + step, camera.xMax() + step);
            }
            ++frame;
        }
        benchmark::DoNotOptimize(plotter._grabFrameBuffer(0, 0));
    }
    state.counters["bytes_per_candle"] = static_cast<double>(after - before) / static_cast<double>(n);
}

enum Filled { candles = 0, area = 1, baseline = 2, fillBetween = 3, indexedVolume = 4 };

// Whole-series frames of the fills and of colours per datapoint, and what adding each costs
// (add_ms, levels and buffers included), to hold against candles alone in the same run: an area
// or a baseline through the closes, the fill between the highs and the lows, or candles with
// their volume bars coloured by the candle's direction.
void BM_FillFrame(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const CandleSeries series(n);
    std::vector<std::uint8_t> direction(n);
    for (std::size_t i = 0; i < n; ++i) {
        direction[i] = series.close[i] > series.open[i] ? 0 : 1;
    }
    Plotter plotter;
    BaselineSettings aroundTheMiddle;
    aroundTheMiddle.base = series.close[n / 2];
    const auto began = std::chrono::steady_clock::now();
    switch (state.range(1)) {
        case candles:
            plotter.candlestick(series.open, series.high, series.low, series.close);
            break;
        case area:
            plotter.area(series.close);
            break;
        case baseline:
            plotter.baseline(series.close, {}, aroundTheMiddle);
            break;
        case fillBetween:
            plotter.fillBetween(series.high, series.low);
            break;
        default: {
            plotter.addLinkedSubplot(0.25);
            plotter.candlestick(series.open, series.high, series.low, series.close);
            BarSettings bars;
            bars.palette = {CandlestickSettings{}.upColor, CandlestickSettings{}.downColor};
            plotter.bar({series.volume.data(), n}, {}, bars, 1, {direction.data(), n});
        }
    }
    state.counters["add_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    for (auto& subplot : implOf(plotter).activeRenderManager().linkedSubplots()) {
        subplot->camera().resetXAxis();
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(plotter._grabFrameBuffer(0, 0));
    }
}

// Four cells of candles in a 2 x 2 grid, all panned by a candle each iteration and captured:
// linked (range(1) = 1), the first one panned and the others following it, or each panned
// alike: what linking costs a frame.
void BM_LinkedCells(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const CandleSeries series(n);
    std::vector<TimePoint> minutes(n);
    for (std::size_t i = 0; i < n; ++i) {
        minutes[i] = TimePoint(std::chrono::minutes(28'000'000 + static_cast<long long>(i)));
    }
    PlotterArgs args;
    args.width = 1200;
    args.height = 800;
    Plotter plotter(args);
    const std::pair<int, int> cells[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (const auto& [row, col] : cells) {
        if (row != 0 || col != 0) {
            plotter.addSubplot(row, col, 1, 1);
        }
        plotter.setActiveSubplot(row, col);
        plotter.candlestick(series.open, series.high, series.low, series.close, minutes);
    }
    if (state.range(1) == 1) {
        plotter.linkCells({cells[0], cells[1], cells[2], cells[3]});
    }
    std::vector<Camera*> cameras;
    for (const auto& [row, col] : cells) {
        plotter.setActiveSubplot(row, col);
        cameras.push_back(&firstSubplot(plotter).camera());
    }
    if (state.range(1) == 1) {
        cameras.resize(1);
    }
    int frame = 0;
    for (auto _ : state) {
        const double step = frame++ % 2 == 0 ? -1.0 : 1.0;
        for (Camera* camera : cameras) {
            camera->setXView(camera->xMin() + step, camera->xMax() + step);
        }
        // The first cell's capture tells its view to the others before theirs.
        for (const auto& [row, col] : cells) {
            benchmark::DoNotOptimize(plotter._grabFrameBuffer(row, col));
        }
    }
}

// The first frame: a new Plotter, candles and volume added, one frame captured.
void BM_FirstFrame(benchmark::State& state) {
    const CandleSeries series(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        Plotter plotter;
        plotter.addLinkedSubplot(0.25);
        plotter.candlestick(series.open, series.high, series.low, series.close);
        plotter.bar(series.volume, {}, std::nullopt, 1);
        benchmark::DoNotOptimize(plotter._grabFrameBuffer(0, 0));
    }
}

// From arrays in memory to the first frame: a new Plotter, candles and a volume band, with
// one-minute time points (range(1) = 1) or without, one frame captured (wall time, the
// application already started by an earlier chart). Beside it, measured in the same run, the
// floor: one pass over the same arrays (the prices and the volume, 20 bytes a candle, and the
// time points, 8 more) into pages the process never touched. bytes_per_candle is the resident
// growth from the empty plotter to the first frame, the host's arrays excluded.
void BM_LoadToFirstFrame(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const bool dated = state.range(1) == 1;
    const CandleSeries series(n);
    std::vector<TimePoint> times(dated ? n : 0);
    for (std::size_t i = 0; i < times.size(); ++i) {
        times[i] = TimePoint(std::chrono::minutes(28'000'000 + static_cast<long>(i)));
    }
    const Plotter::Dates dates = dated ? Plotter::Dates(std::cref(times)) : std::nullopt;
    const auto seconds = [](auto since) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    };
    {
        // An earlier chart of the process: its application, programs and atlases are kept for
        // the charts timed below.
        Plotter started;
        started.addLinkedSubplot(0.25);
        started.candlestick({series.open.data(), 100}, {series.high.data(), 100}, {series.low.data(), 100},
                            {series.close.data(), 100});
        started.bar({series.volume.data(), 100}, {}, std::nullopt, 1);
        started._grabFrameBuffer(0, 0);
    }
    for (auto _ : state) {
        malloc_trim(0);
        auto began = std::chrono::steady_clock::now();
        {
            // Allocations this large are fresh mappings: every page faults in as it is written.
            const std::unique_ptr<float[]> copy(new float[5 * n]);
            std::memcpy(copy.get(), series.open.data(), n * sizeof(float));
            std::memcpy(copy.get() + n, series.high.data(), n * sizeof(float));
            std::memcpy(copy.get() + 2 * n, series.low.data(), n * sizeof(float));
            std::memcpy(copy.get() + 3 * n, series.close.data(), n * sizeof(float));
            std::memcpy(copy.get() + 4 * n, series.volume.data(), n * sizeof(float));
            benchmark::DoNotOptimize(copy.get());
            const std::unique_ptr<TimePoint[]> timesCopy(new TimePoint[times.size()]);
            std::copy(times.begin(), times.end(), timesCopy.get());
            benchmark::DoNotOptimize(timesCopy.get());
        }
        const double floor = seconds(began);
        malloc_trim(0);
        began = std::chrono::steady_clock::now();
        Plotter plotter;
        plotter.addLinkedSubplot(0.25);
        const long before = residentBytes();
        plotter.candlestick({series.open.data(), n}, {series.high.data(), n}, {series.low.data(), n},
                            {series.close.data(), n}, dates);
        plotter.bar({series.volume.data(), n}, dates, std::nullopt, 1);
        benchmark::DoNotOptimize(plotter._grabFrameBuffer(0, 0));
        const double load = seconds(began);
        state.SetIterationTime(load);
        state.counters["floor_ms"] = floor * 1e3;
        state.counters["times_floor"] = load / floor;
        state.counters["bytes_per_candle"] = static_cast<double>(residentBytes() - before) / static_cast<double>(n);
    }
}

// The x ticks of one frame on a time axis in New York time: one-minute bars around the clock,
// the whole series in view (range(1) = 1) or a day of it.
void BM_DateTicks(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<TimePoint> times(n);
    for (std::size_t i = 0; i < n; ++i) {
        times[i] = TimePoint(std::chrono::minutes(28'000'000 + static_cast<long>(i)));
    }
    SharedXData x;
    x.handleNewXDataVector(std::cref(times));
    x.setTimeZone(date::locate_zone("America/New_York"));
    const double width = state.range(1) == 1 ? static_cast<double>(n) : 1440.0;
    double start = 0.0;
    for (auto _ : state) {
        // Panned a little each frame, as while A is held.
        start = start + width + 1.0 < static_cast<double>(n) ? start + 0.37 : 0.0;
        benchmark::DoNotOptimize(x.xTicks(start, start + width, 8, 12));
    }
}

enum Navigation { pan = 0, crosshair = 1 };

// Frames while the user navigates, candles with volume: A held (every frame pans), or the
// cursor moving over the chart with the crosshair and the value popup painted.
void BM_NavigationFrame(benchmark::State& state) {
    const CandleSeries series(static_cast<std::size_t>(state.range(0)));
    Plotter plotter;
    plotter.addLinkedSubplot(0.25);
    plotter.candlestick(series.open, series.high, series.low, series.close);
    plotter.bar(series.volume, {}, std::nullopt, 1);
    CentralOpenGlWidget& widget = *implOf(plotter).cells().at({0, 0})->glWidget();
    const auto send = [&](QEvent&& event) { QCoreApplication::sendEvent(&widget, &event); };
    if (state.range(1) == pan) {
        send(QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    } else {
        send(QEnterEvent(QPointF(), QPointF(), QPointF()));
    }
    int frame = 0;
    for (auto _ : state) {
        if (state.range(1) == crosshair) {
            const QPointF p(widget.width() * (0.3 + 0.02 * (frame++ % 10)), widget.height() * 0.4);
            send(QMouseEvent(QEvent::MouseMove, p, widget.mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier));
        }
        benchmark::DoNotOptimize(plotter._grabFrameBuffer(0, 0));
    }
}

}  // namespace

// Whole-series frames of 1e7 candles alone, or with the first of five indicators (SMA and EMA
// over them, Bollinger bands, RSI and MACD in panes of their own); add_ms: adding them.
void BM_IndicatorFrame(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const CandleSeries series(n);
    Plotter plotter;
    const Plot candles = plotter.candlestick(series.open, series.high, series.low, series.close);
    const auto began = std::chrono::steady_clock::now();
    const IndicatorKind kinds[] = {IndicatorKind::sma, IndicatorKind::ema, IndicatorKind::bollinger,
                                   IndicatorKind::rsi, IndicatorKind::macd};
    for (std::int64_t k = 0; k < state.range(1); ++k) {
        IndicatorSettings settings;
        settings.kind = kinds[k];
        plotter.indicator(candles, settings);
    }
    state.counters["add_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    for (auto& subplot : implOf(plotter).activeRenderManager().linkedSubplots()) {
        subplot->camera().resetXAxis();
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(plotter._grabFrameBuffer(0, 0));
    }
}

// Frames of 1e7 candles with 0, 1e3 or 1e6 annotations above the bars, spread evenly: the
// whole series in view, or the first view (150 candles); to hold the rows with annotations
// against the row without.
void BM_AnnotationFrame(benchmark::State& state) {
    const std::size_t n = 10'000'000;
    const CandleSeries series(n);
    Plotter plotter;
    plotter.candlestick(series.open, series.high, series.low, series.close);
    const auto count = static_cast<std::size_t>(state.range(0));
    if (count > 0) {
        std::vector<int> xs(count);
        std::vector<std::string> texts(count);
        for (std::size_t i = 0; i < count; ++i) {
            xs[i] = static_cast<int>(i * (n / count));
            texts[i] = i % 2 == 0 ? "Buy" : "Sell";
        }
        AnnotationSettings above;
        above.position = AnnotationPosition::aboveBar;
        above.shape = AnnotationShape::arrowDown;
        plotter.annotations(xs, texts, {}, above);
    }
    plotter._grabFrameBuffer(0, 0);
    if (state.range(1) == whole) {
        implOf(plotter).activeRenderManager().linkedSubplot(0).camera().resetXAxis();
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(plotter._grabFrameBuffer(0, 0));
    }
}

BENCHMARK(BM_NavigationFrame)
    ->ArgsProduct({{1'000, 100'000, 1'000'000}, {pan, crosshair}})
    ->ArgNames({"candles", "crosshair"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrame)
    ->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Arg(100'000'000)
    ->ArgName("candles")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CandleFrame)
    ->ArgsProduct({{10'000, 100'000, 1'000'000, 10'000'000}, {initial, whole, pan500}})
    ->ArgNames({"candles", "view"})
    ->Unit(benchmark::kMillisecond);
// Set up once each: finding an iteration count would chart 1e8 candles several times over.
BENCHMARK(BM_CandleFrame)
    ->ArgsProduct({{100'000'000}, {initial, whole, pan500}})
    ->ArgNames({"candles", "view"})
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillFrame)
    ->ArgsProduct({{1'000'000, 10'000'000}, {candles, area, baseline, fillBetween, indexedVolume}})
    ->ArgNames({"datapoints", "kind"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicatorFrame)
    ->ArgsProduct({{10'000'000}, {0, 1, 2, 3, 4, 5}})
    ->ArgNames({"candles", "indicators"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnnotationFrame)
    ->ArgsProduct({{0, 1'000, 1'000'000}, {initial, whole}})
    ->ArgNames({"annotations", "view"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkedCells)
    ->ArgsProduct({{1'000'000}, {0, 1}})
    ->ArgNames({"candles", "linked"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadToFirstFrame)
    ->ArgsProduct({{100'000, 1'000'000, 10'000'000, 100'000'000}, {0, 1}})
    ->ArgNames({"candles", "dates"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DateTicks)->ArgsProduct({{10'000, 1'000'000}, {0, 1}})->ArgNames({"bars", "whole"});
BENCHMARK(BM_YFit)->ArgsProduct({{1'000, 100'000, 1'000'000}, {0, 1}})->ArgNames({"points", "whole"});
BENCHMARK(BM_LineFrame)
    ->ArgsProduct({{1'000, 100'000, 1'000'000}, {0, 1}})
    ->ArgNames({"points", "whole"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
