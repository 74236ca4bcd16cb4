// Indicators on a chart: their plots and panes, computed again as live data come, removed
// with what they came from.
#include "GlTestSupport.h"

#include "scene/IndicatorComputer.h"
#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

using namespace kestrel;

namespace {

// Five arrays of one length, index i being one candle. Growing may move them, so pointers from
// data() must be taken again afterwards.
struct Market {
    std::vector<float> open, high, low, close, volume;
    explicit Market(std::size_t n) { grow(n); }
    void grow(std::size_t n) {
        // Seeded from the present length, so the same steps give the same prices in every run. The
        // candles already there stay as they are, and an n no larger than the size adds nothing.
        std::mt19937 random(static_cast<unsigned>(close.size() + 1));
        std::normal_distribution<float> move(0.0f, 1.0f);
        while (close.size() < n) {
            // A candle opens at the close before it, the first at 100.
            const float o = close.empty() ? 100.0f : close.back();
            const float c = o + move(random);
            open.push_back(o), close.push_back(c);
            // Half a unit beyond the body on both sides keeps low below and high above open and
            // close, so no candle has a zero range.
            high.push_back(std::max(o, c) + 0.5f), low.push_back(std::min(o, c) - 0.5f);
            // The close is already pushed, so the size counts this candle: the first volume is
            // 1010, the sixth 1060, the seventh 1000 again.
            volume.push_back(1000.0f + 10.0f * static_cast<float>(close.size() % 7));
        }
    }
    std::size_t size() const { return close.size(); }
};

// A length of 0 leaves the kind its own default.
IndicatorSettings of(IndicatorKind kind, int length = 0) {
    IndicatorSettings s;
    s.kind = kind;
    s.length = length;
    return s;
}

// What the plot draws now, against one computation over the host's arrays.
void expectComputed(const Plot& plot, const Market& m, IndicatorKind kind, std::size_t output = 0) {
    // Default settings throughout, so this suits only plots made with of(kind) and no length. The
    // output chosen is the computer's; of the plot, the first array is read.
    IndicatorComputer whole(of(kind));
    IndicatorInputs in;
    in.open = m.open.data(), in.high = m.high.data(), in.low = m.low.data(), in.close = m.close.data();
    in.volume = m.volume.data();
    whole.compute(in, m.size(), 0);
    // The loop below indexes the drawn array by the market's size, so a plot that failed to grow
    // must stop here. ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(plot.size(), m.size());
    const float* drawn = plot.arrays().front();
    for (std::size_t i = 0; i < m.size(); ++i) {
        const float want = whole.output(output)[i];
        // Equality is exact, as an update must give the very floats of a full computation. NaN
        // never equals itself, so two gaps are matched apart.
        ASSERT_TRUE(drawn[i] == want || (std::isnan(drawn[i]) && std::isnan(want))) << i << ": " << drawn[i];
    }
}

TEST(IndicatorPlots, AnRsiPaneIsMadeWithItsGuidesAndScaleAndGoesWithIt) {
    const Market m(300);
    Plotter plotter;
    Plot candles = plotter.candlestick(m.open, m.high, m.low, m.close);
    std::vector<Plot> rsi = plotter.indicator(candles, of(IndicatorKind::rsi));
    ASSERT_EQ(rsi.size(), 1u);
    EXPECT_EQ(rsi[0].linkedSubplot(), 1);
    // A guide is held with the id of the plot it belongs to, which tells the guides of two RSIs in
    // different panes apart further down.
    const std::vector<std::pair<std::uint64_t, double>> guides{{rsi[0].id(), 70.0}, {rsi[0].id(), 30.0}};
    EXPECT_EQ(subplot(plotter, 1).guides(), guides) << "70 and 30 across its pane";
    EXPECT_EQ(rsi[0].name(), "RSI");
    EXPECT_EQ(implOf(plotter).activeRenderManager().numLinkedSubplots(), 2u);
    expectComputed(rsi[0], m, IndicatorKind::rsi);
    const Frame f = frame(plotter);
    const PixelMap pane(plotter, subplot(plotter, 1));
    // A fifth of the height is allowed for margins: a band of 200 pixels takes 160 to 240.
    EXPECT_NEAR(pane.row(100.0) - pane.row(0.0), pane.band.height, pane.band.height * 0.2) << "a scale of 0 to 100";
    // The guides are drawn across the pane's width.
    int across = 0;
    // In each column the guide's pixel is compared with one three rows off. Where the curve covers
    // either, the two may match or differ by chance, so three quarters of the columns are enough.
    // Two pixels at each side are left out for the pane's edge.
    for (int x = pane.band.x + 2; x < pane.band.x + pane.band.width - 2; ++x) {
        across += f.atGl(x, pane.row(70.0)) != f.atGl(x, pane.row(70.0) + 3) ? 1 : 0;
    }
    EXPECT_GT(across, pane.band.width * 3 / 4);

    // The source's own handle updates it, and the indicator follows.
    Market more = m;
    // A copy is grown, so its first 300 candles equal those already drawn and 300 is truly the
    // first changed index.
    more.grow(310);
    candles.update({more.open.data(), more.high.data(), more.low.data(), more.close.data()}, more.size(), 300);
    expectComputed(rsi[0], more, IndicatorKind::rsi);

    // In a pane of the host's, its guides leave with it and the pane stays.
    Plot overPrices = plotter.indicator(candles, of(IndicatorKind::rsi), 0).front();
    EXPECT_EQ(subplot(plotter, 0).guides().size(), 2u);
    overPrices.remove();
    EXPECT_TRUE(subplot(plotter, 0).guides().empty());
    // The second RSI took only its own two guides; the first keeps its pair.
    EXPECT_EQ(subplot(plotter, 1).guides(), guides);

    rsi[0].remove();
    // Back to the price pane alone. Removal runs from source to indicator and not the other way,
    // so the candles live on.
    EXPECT_EQ(implOf(plotter).activeRenderManager().numLinkedSubplots(), 1u) << "the pane goes with it";
    EXPECT_TRUE(candles.alive());
    EXPECT_EQ(plotter.plots().size(), 1u);
}

TEST(IndicatorPlots, LiveCandlesComputeEveryIndicatorAgainInEveryPane) {
    Market m(600);
    Plotter plotter;
    Plot candles = plotter.candlestick(m.open, m.high, m.low, m.close);
    // The volume is a plot of its own in the price pane, and the VWAP and OBV below read it as
    // their second source.
    const Plot volume = plotter.bar(m.volume, BarSettings{}, 0);
    Plot sma = plotter.indicator(candles, of(IndicatorKind::sma)).front();
    // Three computed series become two plots: the middle line, and one fill between the upper and
    // lower bands.
    const std::vector<Plot> bands = plotter.indicator(candles, of(IndicatorKind::bollinger));
    const std::vector<Plot> macd = plotter.indicator(candles, of(IndicatorKind::macd));
    const Plot vwap = plotter.indicator(candles, of(IndicatorKind::vwap), kDefaultPane, volume).front();
    const Plot obv = plotter.indicator(candles, of(IndicatorKind::obv), kDefaultPane, volume).front();
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].kind(), PlotKind::line) << "the middle line first";
    EXPECT_EQ(bands[1].kind(), PlotKind::fillBetween);
    ASSERT_EQ(macd.size(), 3u);
    EXPECT_EQ(macd[1].kind(), PlotKind::bar);
    EXPECT_TRUE(macd[1].hasColorIndex()) << "the histogram coloured by its sign";
    EXPECT_EQ(sma.linkedSubplot(), 0);
    EXPECT_EQ(macd[0].linkedSubplot(), 1);
    // Pane 0 holds the prices and 1 the MACD, so OBV at 2 also shows that the VWAP took no pane of
    // its own.
    EXPECT_EQ(obv.linkedSubplot(), 2);
    frame(plotter);

    for (int tick = 0; tick < 30; ++tick) {
        // Taken before growing: with 600 candles it is 599, the one about to change. Taken after a
        // candle was added it would be 600, and the new close at 599 would go unreported.
        const std::size_t changedFrom = m.size() - 1;
        m.close.back() += 0.3f;
        // The close only rises, so the high may have to follow while the low still holds.
        m.high.back() = std::max(m.high.back(), m.close.back());
        // Every third tick adds a candle, ten in all, from 600 to 610; the others only change the
        // newest. The pointers below are taken after this, since growing can move the arrays.
        m.grow(m.size() + (tick % 3 == 0 ? 1 : 0));
        // The host's own plots only: the indicators are the library's.
        plotter.updateSeries({{m.open.data(), m.high.data(), m.low.data(), m.close.data()}, {m.volume.data()}},
                             m.size(), changedFrom);
    }
    expectComputed(sma, m, IndicatorKind::sma);
    expectComputed(bands[0], m, IndicatorKind::bollinger);
    expectComputed(macd[0], m, IndicatorKind::macd);
    // Plots and outputs are ordered differently: the signal is the third plot, after the
    // histogram, but the computer's output 1.
    expectComputed(macd[2], m, IndicatorKind::macd, 1);
    expectComputed(vwap, m, IndicatorKind::vwap);
    expectComputed(obv, m, IndicatorKind::obv);
    EXPECT_EQ(static_cast<std::size_t>(subplot(plotter, 1).numDatapoints()), m.size()) << "the MACD pane grew";
    EXPECT_EQ(static_cast<std::size_t>(subplot(plotter, 2).numDatapoints()), m.size());
    frame(plotter);
    EXPECT_THROW(sma.update({m.close.data()}, m.size(), 0), std::invalid_argument) << "the library's to update";
}

TEST(IndicatorPlots, AnIndicatorOfAnIndicatorFollowsLiveDataAndAllGoWithTheSource) {
    const Market m(200);
    Plotter plotter;
    Plot line = plotter.line(m.close);
    const Plot ema = plotter.indicator(line, of(IndicatorKind::ema, 10)).front();
    const Plot rsi = plotter.indicator(line, of(IndicatorKind::rsi)).front();
    // The source here is the RSI, so kSamePane means pane 1 and not the pane of the line.
    const Plot chained = plotter.indicator(rsi, of(IndicatorKind::sma, 5), kSamePane).front();
    EXPECT_EQ(chained.linkedSubplot(), 1) << "an indicator of an indicator, in its pane";
    // Live data reach it through the indicator it reads.
    Market more = m;
    more.grow(260);
    line.update({more.close.data()}, more.size(), 200);
    ASSERT_EQ(chained.size(), 260u);
    // The chain is computed by hand: the RSI over the closes, then its output as the line of the
    // SMA. The RSI's first 14 values are gaps, so the SMA of 5 begins at 18, its window covering
    // 14 to 18.
    IndicatorComputer rsiOf(of(IndicatorKind::rsi));
    IndicatorInputs in;
    in.line = more.close.data();
    rsiOf.compute(in, more.size(), 0);
    IndicatorComputer smaOf(of(IndicatorKind::sma, 5));
    IndicatorInputs ofRsi;
    // This points into rsiOf's own output, so rsiOf must stay alive and not compute again until
    // smaOf is done.
    ofRsi.line = rsiOf.output(0).data();
    smaOf.compute(ofRsi, more.size(), 0);
    for (std::size_t i = 0; i < more.size(); ++i) {
        const float drawn = chained.arrays().front()[i];
        ASSERT_TRUE(drawn == smaOf.output(0)[i] || (std::isnan(drawn) && std::isnan(smaOf.output(0)[i]))) << i;
    }
    // Removing the source reaches the SMA as well, though it hangs on the line only through the
    // RSI.
    line.remove();
    EXPECT_FALSE(ema.alive());
    EXPECT_FALSE(rsi.alive());
    EXPECT_FALSE(chained.alive());
    EXPECT_EQ(implOf(plotter).activeRenderManager().numLinkedSubplots(), 1u);
}

TEST(IndicatorPlots, WhatCannotBeComputedIsRefusedChangingNothing) {
    const Market m(100);
    Plotter plotter;
    Plot candles = plotter.candlestick(m.open, m.high, m.low, m.close);
    Plot line = plotter.line(m.close);
    Plotter other;
    const Plot elsewhere = other.line(m.close);
    // The whole message must match. FAIL leaves only this lambda, so the remaining cases still
    // run, while an exception of another type fails the test.
    const auto refused = [&](const std::function<void()>& call, const std::string& message) {
        try {
            call();
            FAIL() << "accepted: " << message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    };
    refused([&] { plotter.indicator(line, of(IndicatorKind::atr)); }, "indicator: ATR is computed from candles.");
    refused([&] { plotter.indicator(candles, of(IndicatorKind::vwap)); }, "indicator: VWAP needs a volume plot.");
    refused([&] { plotter.indicator(candles, of(IndicatorKind::sma), 3); },
            "indicator: pane must be kSamePane, kNewPane or a linked subplot from 0 to 0, not 3.");
    refused([&] { plotter.indicator(candles, of(IndicatorKind::sma, -1)); },
            "An indicator's length must be between 1 and 100000, not -1.");
    refused([&] { plotter.indicator(elsewhere, of(IndicatorKind::sma)); },
            "indicator: the source and the volume must be live plots of this Plotter.");
    // After five refusals there are still just the candles and the line, in one pane: nothing was
    // half made.
    EXPECT_EQ(plotter.plots().size(), 2u);
    EXPECT_EQ(implOf(plotter).activeRenderManager().numLinkedSubplots(), 1u);

    // Panes where an indicator and the host's series could not grow together.
    plotter.addLinkedSubplot(0.2);
    plotter.bar(m.volume, BarSettings{}, 1);
    refused([&] { plotter.indicator(candles, of(IndicatorKind::sma), 1); },
            "indicator: linked subplot 1 holds series of the host's, which could not grow with the indicator; use "
            "kSamePane, kNewPane or a pane of indicators.");
    // Pane 1 is the host's, so this RSI gets a new one, 2, for the opposite case: a host's series
    // into a pane of indicators.
    plotter.indicator(candles, of(IndicatorKind::rsi));
    refused([&] { plotter.line(m.close, LineSettings{}, 2); },
            "Linked subplot 2 holds indicators of a plot in another; a series of the host's there could not grow "
            "with them.");
    EXPECT_EQ(plotter.plots(2).size(), 1u);
}

}  // namespace
