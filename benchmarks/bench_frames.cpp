// Per-frame costs: the y fit that runs every frame while y is pinned, and whole captured
// frames (the GL draw included). Run under Xvfb: scripts/bench.sh
#include "plotter/Plotter.h"
#include "plotter/PlotterImpl.h"
#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"

#include <benchmark/benchmark.h>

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
    return *plotter.impl().activeRenderManager().linkedSubplots().front();
}

void BM_YFitInitialView(benchmark::State& state) {
    const std::vector<float> y = randomWalk(static_cast<std::size_t>(state.range(0)));
    Plotter plotter;
    plotter.line(y);
    Camera& camera = firstSubplot(plotter).m_camera;
    for (auto _ : state) {
        camera.setYLimitsFromView();
        benchmark::DoNotOptimize(camera.m_yMax);
    }
}

void BM_YFitWholeSeries(benchmark::State& state) {
    const std::vector<float> y = randomWalk(static_cast<std::size_t>(state.range(0)));
    Plotter plotter;
    plotter.line(y);
    Camera& camera = firstSubplot(plotter).m_camera;
    camera.resetXAxis();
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

}  // namespace

BENCHMARK(BM_YFitInitialView)->Arg(1'000)->Arg(100'000)->Arg(1'000'000);
BENCHMARK(BM_YFitWholeSeries)->Arg(1'000)->Arg(100'000)->Arg(1'000'000);
BENCHMARK(BM_LineFrameInitialView)->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
