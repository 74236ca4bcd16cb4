// Tags on the y axis: the newest close in the up or down colour, following live updates;
// price lines with their price tagged and their label above them.
#include "ThrownMessage.h"
#include "GlTestSupport.h"

#include "config/ColorUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace kestrel;

namespace {

constexpr int kCandles = 60;

using Candles = CandleSeries;

Candles rising() {
    return utils_candlesAround(kCandles + 10, 0.5f,
                               [](int i) { return 100.0f + 0.2f * i + 3.0f * std::sin(i / 5.0f); });
}

// The rows (from the bottom) of the axis margin, right of the pane, whose pixels are mostly
// of `color`, and whether white (a tag's text) stands among them.
struct MarginRows {
    std::vector<int> rows;
    bool whiteInside = false;
};

MarginRows marginRows(Plotter& plotter, const Frame& f, glm::vec4 color) {
    const int paneRight = static_cast<int>(subplot(plotter).frameContext().plotWidth);
    const glm::ivec4 want = toBytes(color);
    MarginRows out;
    for (int y = 0; y < f.height; ++y) {
        int matching = 0;
        bool white = false;
        for (int x = paneRight + 2; x < f.width - 2; ++x) {
            const glm::ivec4 c = f.atGl(x, y);
            matching += near(c, want, 12);
            white = white || (c.r > 200 && c.g > 200 && c.b > 200);
        }
        if (matching > (f.width - paneRight) / 4) {
            out.rows.push_back(y);
            out.whiteInside = out.whiteInside || white;
        }
    }
    return out;
}

double middle(const std::vector<int>& rows) { return 0.5 * (rows.front() + rows.back()); }

TEST(PriceTags, TheNewestCloseIsTaggedInItsDirectionsColourAndFollowsALiveUpdate) {
    Plotter plotter;
    Candles c = rising();
    plotter.candlestick({c.open.data(), kCandles}, {c.high.data(), kCandles}, {c.low.data(), kCandles}, {c.close.data(), kCandles}, std::nullopt);
    const CandlestickSettings colours;
    const glm::vec4 up = utils_rgbaFromVector(colours.upColor);
    const glm::vec4 down = utils_rgbaFromVector(colours.downColor);
    MarginRows tag = marginRows(plotter, frame(plotter), up);
    ASSERT_FALSE(tag.rows.empty());
    EXPECT_TRUE(tag.whiteInside);
    EXPECT_NEAR(middle(tag.rows), PixelMap(plotter, subplot(plotter)).row(c.close[kCandles - 1]), 2.0);
    EXPECT_TRUE(marginRows(plotter, frame(plotter), down).rows.empty());

    // A new candle that closes down, lower: the tag moves to it, in the down colour.
    const int n = kCandles + 1;
    c.open[n - 1] = c.close[n - 2];
    c.close[n - 1] = c.open[n - 1] - 2.0f;
    c.high[n - 1] = c.open[n - 1] + 0.5f;
    c.low[n - 1] = c.close[n - 1] - 0.5f;
    plotter.updateSeries({{c.open.data(), c.high.data(), c.low.data(), c.close.data()}}, n, n - 1);
    const Frame after = frame(plotter);
    tag = marginRows(plotter, after, down);
    ASSERT_FALSE(tag.rows.empty());
    EXPECT_NEAR(middle(tag.rows), PixelMap(plotter, subplot(plotter)).row(c.close[n - 1]), 2.0);
    EXPECT_TRUE(marginRows(plotter, after, up).rows.empty());
}

TEST(PriceTags, APriceLineIsTaggedAtItsPriceAndLabelled) {
    Plotter plotter;
    const Candles c = rising();
    CandlestickSettings untagged;
    untagged.lastPriceTag = false;
    plotter.candlestick({c.open.data(), kCandles}, {c.high.data(), kCandles}, {c.low.data(), kCandles}, {c.close.data(), kCandles}, std::nullopt, untagged);
    const glm::vec4 purple{0.5f, 0.0f, 0.6f, 1.0f};
    PriceLineSettings line;
    line.label = "Resistance";
    line.color = std::vector<float>{purple.r, purple.g, purple.b, purple.a};
    plotter.addPriceLine(104.0, line);
    const Frame f = frame(plotter);
    const MarginRows tag = marginRows(plotter, f, purple);
    ASSERT_FALSE(tag.rows.empty());
    EXPECT_TRUE(tag.whiteInside);
    PixelMap map(plotter, subplot(plotter));
    EXPECT_NEAR(middle(tag.rows), map.row(104.0), 2.0);
    // No tag for the candles that asked for none: the only tag is the line's.
    EXPECT_LT(tag.rows.back() - tag.rows.front(), 30);
    // The label's ink stands just above the line at the pane's left.
    const ViewportRect above{map.band.x, map.row(104.0) + 2, 80, 14};
    EXPECT_GT(countNear(f, above, purple, 40), 10);
    ASSERT_EQ(plotter.drawnLines().size(), 1u);
    EXPECT_EQ(plotter.drawnLines()[0].label, "Resistance");

    EXPECT_THROW(plotter.addPriceLine(std::nan("")), std::invalid_argument);
    PriceLineSettings thin;
    thin.width = -1.0f;
    EXPECT_THROW(plotter.addPriceLine(100.0, thin), std::invalid_argument);
    EXPECT_EQ(plotter.drawnLines().size(), 1u);
}

}  // namespace
