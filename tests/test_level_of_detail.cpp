// Series with many datapoints to a pixel column: aggregates keep the true extremes and
// their own colours, and the exact rendering returns as soon as datapoints are wide again.
#include "GlTestSupport.h"
#include "ThrownMessage.h"

#include "config/ColorUtils.h"
#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "scene/WindowViewportObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace kestrel;

namespace {

const glm::vec4 kUp = utils_rgbaFromVector(CandlestickSettings{}.upColor);
const glm::vec4 kDown = utils_rgbaFromVector(CandlestickSettings{}.downColor);

// The highest and lowest frame row (GL, from the bottom) of a band holding a colour.
struct Extent {
    int lowest = std::numeric_limits<int>::max();
    int highest = -1;
};

Extent extentOf(const Frame& f, const ViewportRect& band, glm::vec4 color) {
    Extent e;
    for (int y = band.y; y < band.y + band.height; ++y) {
        for (int x = band.x; x < band.x + band.width - 2; ++x) {
            if (near(f.atGl(x, y), toBytes(color), 40)) {
                e.lowest = std::min(e.lowest, y);
                e.highest = std::max(e.highest, y);
            }
        }
    }
    return e;
}

// The frame row of a value in a band, as the projection places it.
int rowOf(const ViewportRect& band, const Camera& camera, double value) {
    return band.y + static_cast<int>((value - camera.yMin()) / (camera.yMax() - camera.yMin()) * band.height);
}

Frame wholeSeries(Plotter& plotter) {
    for (const auto& s : implOf(plotter).activeRenderManager().linkedSubplots()) {
        s->camera().resetXAxis();
    }
    return Frame::from(plotter._grabFrameBuffer(0, 0));
}

// Every candle falls (close below open) while the series climbs: a run of a few hundred
// rises from its first open to its last close.
struct FallingCandles {
    explicit FallingCandles(int n) {
        for (int i = 0; i < n; ++i) {
            close.push_back(100.0f + 0.01f * static_cast<float>(i));
            open.push_back(close.back() + 0.5f);
            high.push_back(open.back() + 0.2f);
            low.push_back(close.back() - 0.2f);
        }
    }
    std::vector<float> open, high, low, close;
};

TEST(LevelOfDetail, AggregatedCandlesKeepTheExtremesAndTakeTheirOwnColours) {
    FallingCandles c(100'000);
    c.high[54'321] = 2000.0f;
    c.low[12'345] = -500.0f;
    Plotter plotter;
    utils_withoutValueLine(plotter);  // only the plots' own pixels counted
    plotter.candlestick(c.open, c.high, c.low, c.close);

    // Zoomed in, every candle is drawn as it is: falling.
    const ViewportRect band = viewportOf(plotter).layout().linkedSubplotPlotRect(0.0, 1.0);
    const Frame near = Frame::from(plotter._grabFrameBuffer(0, 0));
    EXPECT_GT(countNear(near, band, kDown, 40), 500);
    EXPECT_EQ(countNear(near, band, kUp, 40), 0);

    const Frame all = wholeSeries(plotter);
    const Camera& camera = subplot(plotter).camera();
    ASSERT_DOUBLE_EQ(camera.yMax(), 2000.0 + 75.0);  // the spikes and 3 % headroom
    ASSERT_DOUBLE_EQ(camera.yMin(), -500.0 - 75.0);
    // Aggregates rise, the wicks reach the spikes.
    EXPECT_GT(countNear(all, band, kUp, 40), 200);
    const Extent e = extentOf(all, band, kUp);
    EXPECT_NEAR(e.highest, rowOf(band, camera, 2000.0), 2);
    EXPECT_NEAR(e.lowest, rowOf(band, camera, -500.0), 2);
}

TEST(LevelOfDetail, AggregatedBarsShowTheLargestOfTheirRun) {
    std::vector<float> volume(200'000, 10.0f);
    volume[77'777] = 1000.0f;
    Plotter plotter;
    utils_withoutValueLine(plotter);  // only the plots' own pixels counted
    BarSettings bars;
    bars.color = {0.0f, 0.0f, 1.0f};
    plotter.bar(volume, bars);
    const Frame all = wholeSeries(plotter);
    const ViewportRect band = viewportOf(plotter).layout().linkedSubplotPlotRect(0.0, 1.0);
    const Extent e = extentOf(all, band, {0, 0, 1, 1});
    EXPECT_NEAR(e.highest, rowOf(band, subplot(plotter).camera(), 1000.0), 2);
    // The rest stays low: a band of blue along the bottom, nothing halfway up but the spike.
    const int halfway = rowOf(band, subplot(plotter).camera(), 500.0);
    EXPECT_LT(countNear(all, {band.x, halfway, band.width, 1}, {0, 0, 1, 1}, 40), 5);
}

TEST(LevelOfDetail, ALineEnvelopeKeepsItsShapeAndItsExtremes) {
    std::vector<float> y(300'000);
    for (std::size_t i = 0; i < y.size(); ++i) {
        y[i] = std::sin(static_cast<float>(i) * 0.0001f);
    }
    y[123'456] = 3.0f;
    y[234'567] = -3.0f;
    Plotter plotter;
    utils_withoutValueLine(plotter);  // only the plots' own pixels counted
    LineSettings line;
    line.color = {1.0f, 0.0f, 0.0f};
    plotter.line(y, line);
    const Frame all = wholeSeries(plotter);
    const ViewportRect band = viewportOf(plotter).layout().linkedSubplotPlotRect(0.0, 1.0);
    const Camera& camera = subplot(plotter).camera();
    const Extent e = extentOf(all, band, {1, 0, 0, 1});
    EXPECT_NEAR(e.highest, rowOf(band, camera, 3.0), 3);
    EXPECT_NEAR(e.lowest, rowOf(band, camera, -3.0), 3);
    // The sine's crest is drawn where it is: a little over a third of the way across.
    const int crestColumn = band.x + static_cast<int>((std::acos(0.0) / 0.0001 - camera.xMin()) /
                                                      (camera.xMax() - camera.xMin()) * band.width);
    EXPECT_GT(countNear(all, {crestColumn - 2, rowOf(band, camera, 1.0) - 3, 5, 7}, {1, 0, 0, 1}, 40), 0);
}

TEST(LevelOfDetail, RunsOfNaNDrawNothingAndOthersSkipIt) {
    FallingCandles c(100'000);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 40'000; i < 60'000; ++i) {
        c.open[i] = c.high[i] = c.low[i] = c.close[i] = nan;
    }
    for (int i = 0; i < 100'000; i += 3) {
        c.high[i] = nan;  // scattered NaN: the aggregates around them still draw
    }
    Plotter plotter;
    utils_withoutValueLine(plotter);  // only the plots' own pixels counted
    plotter.candlestick(c.open, c.high, c.low, c.close);
    const Frame all = wholeSeries(plotter);
    const ViewportRect band = viewportOf(plotter).layout().linkedSubplotPlotRect(0.0, 1.0);
    const Camera& camera = subplot(plotter).camera();
    const auto columnOf = [&](double index) {
        return band.x + static_cast<int>((index - camera.xMin()) / (camera.xMax() - camera.xMin()) *
                                         band.width);
    };
    const int gapStart = columnOf(41'000);
    const int gapEnd = columnOf(59'000);
    EXPECT_EQ(countNear(all, {gapStart, band.y, gapEnd - gapStart, band.height}, kUp, 40), 0);
    EXPECT_GT(countNear(all, {columnOf(10'000), band.y, gapStart - columnOf(10'000), band.height}, kUp, 40), 50);
}

TEST(LevelOfDetail, CandleLineModesZoomedOutRunThroughTheAggregates) {
    FallingCandles c(100'000);
    Plotter plotter;
    utils_withoutValueLine(plotter);  // only the plots' own pixels counted
    CandlestickSettings settings;
    settings.mode = CandlestickMode::lineClose;
    settings.lastPriceTag = false;  // its box, wider than the margin, would cover the line's newest end
    plotter.candlestick(c.open, c.high, c.low, c.close, settings);
    const Frame all = wholeSeries(plotter);
    const ViewportRect band = viewportOf(plotter).layout().linkedSubplotPlotRect(0.0, 1.0);
    // The closes climb steadily: the line crosses the plot from bottom left to top right,
    // in the colour of the rising aggregates.
    int columnsWithLine = 0;
    for (int x = band.x + 5; x < band.x + band.width - 5; x += 10) {
        columnsWithLine += countNear(all, {x, band.y, 1, band.height}, kUp, 60) > 0;
    }
    EXPECT_GT(columnsWithLine, (band.width - 10) / 10 - 3);
    const Extent e = extentOf(all, band, kUp);
    const Camera& camera = subplot(plotter).camera();
    EXPECT_NEAR(e.highest, rowOf(band, camera, c.close.back()), 4);
}

// Zoomed in, the candles and bars a frame draws are copied from the series as the view
// needs them: wherever the view has been, a frame draws what a new chart draws in that view.
TEST(LevelOfDetail, ZoomedInFramesDrawWhatANewChartDraws) {
    const int n = 30'000;
    const FallingCandles c(n);
    std::vector<float> volume(n);
    for (int i = 0; i < n; ++i) {
        volume[i] = static_cast<float>(1 + (i * 7919) % 97);
    }
    const auto chart = [&](Plotter& plotter, CandlestickMode mode) {
        CandlestickSettings settings;
        settings.mode = mode;
        plotter.addLinkedSubplot(0.3);
        plotter.candlestick(c.open, c.high, c.low, c.close, settings);
        plotter.bar(volume, {}, std::nullopt, 1);
    };
    const auto frameIn = [](Plotter& plotter, std::pair<double, double> view) {
        for (const auto& s : implOf(plotter).activeRenderManager().linkedSubplots()) {
            s->setXView(view.first, view.second);
        }
        return std::get<0>(plotter._grabFrameBuffer(0, 0));
    };
    // Far apart, next to each other, wider than the first and overlapping it.
    const std::vector<std::pair<double, double>> views{
        {100, 400}, {n - 301, n - 1}, {n - 520, n - 220}, {200, 700}, {0, 300}};
    for (const CandlestickMode mode : {CandlestickMode::full, CandlestickMode::lineClose}) {
        SCOPED_TRACE(static_cast<int>(mode));
        std::vector<std::vector<unsigned char>> visited;
        {
            Plotter plotter;
            chart(plotter, mode);
            const auto& top = subplot(plotter).band();
            const ViewportRect band = viewportOf(plotter).layout().linkedSubplotPlotRect(top.bottom, top.height);
            for (const auto& view : views) {
                visited.push_back(frameIn(plotter, view));
                // Falling candles, or the line through their closes, all across the band.
                const Frame frame = Frame::from(plotter._grabFrameBuffer(0, 0));
                int columnsDrawn = 0;
                for (int x = band.x + 4; x < band.x + band.width - 4; x += 8) {
                    columnsDrawn += countNear(frame, {x, band.y, 3, band.height}, kDown, 60) > 0;
                }
                EXPECT_GT(columnsDrawn, (band.width - 8) / 8 - 3);
            }
        }
        for (std::size_t v = 0; v < views.size(); ++v) {
            Plotter plotter;
            chart(plotter, mode);
            EXPECT_EQ(visited[v], frameIn(plotter, views[v])) << "view " << v;
        }
    }
}

TEST(LevelOfDetail, SeriesLongerThanAnIntCanAddressAreRefused) {
    Plotter plotter;
    const float value = 1.0f;
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.line({&value, 3'000'000'000UL}); }),
              "A series of 3000000000 datapoints is longer than the 2147483647 a plot can hold.");
}

}  // namespace
