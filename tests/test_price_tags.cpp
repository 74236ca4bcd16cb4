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
// of `color`, and whether `ink` (a tag's text) stands among them.
struct MarginRows {
    std::vector<int> rows;
    bool inkInside = false;
};

MarginRows marginRows(Plotter& plotter, const Frame& f, glm::vec4 color, glm::vec4 ink = {}) {
    const int paneRight = static_cast<int>(subplot(plotter).frameContext().plotWidth);
    const glm::ivec4 want = toBytes(color);
    const glm::ivec4 text = toBytes(ink);
    MarginRows out;
    for (int y = 0; y < f.height; ++y) {
        int matching = 0;
        bool inked = false;
        for (int x = paneRight + 2; x < f.width - 2; ++x) {
            const glm::ivec4 c = f.atGl(x, y);
            matching += near(c, want, 12);
            inked = inked || near(c, text, 30);
        }
        if (matching > (f.width - paneRight) / 4) {
            out.rows.push_back(y);
            out.inkInside = out.inkInside || inked;
        }
    }
    return out;
}

const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kInk{0.07f, 0.07f, 0.07f, 1.0f};

double middle(const std::vector<int>& rows) { return 0.5 * (rows.front() + rows.back()); }

TEST(PriceTags, TheNewestCloseIsTaggedInItsDirectionsColourAndFollowsALiveUpdate) {
    Plotter plotter;
    Candles c = rising();
    plotter.candlestick({c.open.data(), kCandles}, {c.high.data(), kCandles}, {c.low.data(), kCandles}, {c.close.data(), kCandles}, std::nullopt);
    const CandlestickSettings colours;
    const glm::vec4 up = utils_rgbaFromVector(colours.upColor);
    const glm::vec4 down = utils_rgbaFromVector(colours.downColor);
    MarginRows tag = marginRows(plotter, frame(plotter), up, kInk);
    ASSERT_FALSE(tag.rows.empty());
    EXPECT_TRUE(tag.inkInside) << "dark text: white on the up colour reads at under 4.5:1";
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
    const MarginRows tag = marginRows(plotter, f, purple, kWhite);
    ASSERT_FALSE(tag.rows.empty());
    EXPECT_TRUE(tag.inkInside);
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

// Every tag's text keeps a contrast of 4.5:1 with its box, in both colour modes: the newest
// close in either direction, price lines in the drawn lines' colour and in colours of their own.
TEST(PriceTags, EveryTagReadsOnItsBoxInEveryColourMode) {
    for (const ColorMode mode : {ColorMode::light, ColorMode::dark}) {
        PlotterArgs args;
        args.colorMode = mode;
        Plotter plotter(args);
        const Candles c = rising();
        plotter.candlestick({c.open.data(), kCandles}, {c.high.data(), kCandles}, {c.low.data(), kCandles},
                            {c.close.data(), kCandles}, std::nullopt);
        plotter.addPriceLine(104.0);
        PriceLineSettings yellow;
        yellow.color = std::vector<float>{1.0f, 0.9f, 0.2f, 1.0f};
        plotter.addPriceLine(106.0, yellow);
        PriceLineSettings navy;
        navy.color = std::vector<float>{0.0f, 0.0f, 0.35f, 1.0f};
        plotter.addPriceLine(108.0, navy);
        frame(plotter);
        const std::vector<PriceTag> tags = subplot(plotter).priceTags();
        ASSERT_EQ(tags.size(), 4u);
        for (const PriceTag& tag : tags) {
            ASSERT_EQ(tag.boxColor.a, 1.0f) << "opaque boxes: the text is read against the box alone";
            EXPECT_GE(utils_contrastRatio(tag.textColor, tag.boxColor), 4.5)
                << tag.text << " in mode " << static_cast<int>(mode);
        }
    }
}

// A tick label the newest close's tag would cover is not drawn; the others stay.
TEST(PriceTags, ATagHidesTheTickLabelItWouldCover) {
    Plotter plotter;
    Candles c = rising();
    c.close[kCandles - 1] = 110.0f;  // on a tick of any round step
    c.high[kCandles - 1] = std::max(c.high[kCandles - 1], 110.5f);
    c.low[kCandles - 1] = std::min(c.low[kCandles - 1], c.open[kCandles - 1]);
    plotter.candlestick({c.open.data(), kCandles}, {c.high.data(), kCandles}, {c.low.data(), kCandles},
                        {c.close.data(), kCandles}, std::nullopt);
    frame(plotter);
    LinkedSubplot& s = subplot(plotter);
    const FrameContext context = s.frameContext();
    const auto labelAt = [&](const std::vector<std::string>& labels, double value) {
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (std::abs(s.axes().yTicks()[i].position - value) < 1e-9) {
                return labels[i];
            }
        }
        return std::string("no tick");
    };
    const std::vector<std::string> untagged = s.axes().wholeYTickLabels(context);
    const std::vector<std::string> tagged = s.axes().wholeYTickLabels(context, s.yAxisTags(context, s.priceTags()));
    ASSERT_EQ(labelAt(untagged, 110.0).rfind("110", 0), 0u) << "a tick at the close, labelled without the tag";
    EXPECT_EQ(labelAt(tagged, 110.0), "");
    int kept = 0;
    for (std::size_t i = 0; i < tagged.size(); ++i) {
        kept += !tagged[i].empty();
        EXPECT_TRUE(tagged[i].empty() || tagged[i] == untagged[i]);
    }
    EXPECT_GE(kept, 3) << "the labels away from the tag stay";
}

}  // namespace
