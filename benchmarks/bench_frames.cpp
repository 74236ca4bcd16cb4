// Per-frame costs: the y fit that runs every frame while y is pinned, whole captured frames
// (the GL draw included), and frames while the user pans or moves the crosshair. Run under
// Xvfb: scripts/bench.sh
#include "PlotterTestAccess.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/PlotWrapperWidget.h"
#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"

#include "ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<float> randomWalk(std::size_t n) {
    std::vector<float> y(n);
    float v = 100.0f;
    for (std::size_t i = 0; i < n; ++i) {
        v += std::sin(static_cast<float>(i) * 0.37f) + std::cos(static_cast<float>(i) * 0.011f);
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
        benchmark::DoNotOptimize(camera.m_yMax);
    }
}

void BM_LineFrameInitialView(benchmark::State& state) {
    const std::vector<float> y = randomWalk(static_cast<std::size_t>(state.range(0)));
    Plotter plotter;
    plotter.line(y);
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
            volume[i] = 1000.0f + static_cast<float>(i % 97) * 10.0f;
        }
    }
    std::vector<float> close, open, high, low, volume;
};

// Candles with volume bars in a linked subplot below, at the initial view (range(1) = 0)
// or with the whole series in view (range(1) = 1). Reports the memory the plots hold per
// candle: resident growth of the process while the plots are added (on llvmpipe the GL
// buffers live in process memory too), the host's own series excluded.
void BM_CandleFrame(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const CandleSeries series(n);
    Plotter plotter;
    plotter.addLinkedSubplot(0.25);
    const long before = residentBytes();
    plotter.candlestick(series.open, series.high, series.low, series.close);
    plotter.bar(series.volume, std::nullopt, 1);
    plotter._grabFrameBuffer(0, 0);
    const long after = residentBytes();
    if (state.range(1) == 1) {
        for (auto& subplot : implOf(plotter).activeRenderManager().linkedSubplots()) {
            subplot->camera().resetXAxis();
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(plotter._grabFrameBuffer(0, 0));
    }
    state.counters["bytes_per_candle"] = static_cast<double>(after - before) / static_cast<double>(n);
}

enum Navigation { pan = 0, crosshair = 1 };

// Frames while the user navigates, candles with volume: A held (every frame pans), or the
// cursor moving over the chart with the crosshair and the value popup painted.
void BM_NavigationFrame(benchmark::State& state) {
    const CandleSeries series(static_cast<std::size_t>(state.range(0)));
    Plotter plotter;
    plotter.addLinkedSubplot(0.25);
    plotter.candlestick(series.open, series.high, series.low, series.close);
    plotter.bar(series.volume, std::nullopt, 1);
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

BENCHMARK(BM_NavigationFrame)
    ->ArgsProduct({{1'000, 100'000, 1'000'000}, {pan, crosshair}})
    ->ArgNames({"candles", "crosshair"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CandleFrame)
    ->ArgsProduct({{1'000, 10'000, 100'000, 1'000'000}, {0, 1}})
    ->ArgNames({"candles", "whole"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YFit)->ArgsProduct({{1'000, 100'000, 1'000'000}, {0, 1}})->ArgNames({"points", "whole"});
BENCHMARK(BM_LineFrameInitialView)->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
