// The line of values at the top left of each linked subplot: what it reads at a datapoint (a
// candle's open, high, low, close and change, each other plot's value, quantities compactly),
// where it stands, and the setting that turns it off.
#include "GlTestSupport.h"

#include "config/ColorUtils.h"
#include "scene/LinkedSubplot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrel;

namespace {

std::vector<std::string> textsOf(const std::vector<LinkedSubplot::ValuePiece>& pieces) {
    std::vector<std::string> texts;
    for (const auto& piece : pieces) {
        texts.push_back(piece.text);
    }
    return texts;
}

CandlestickSettings named(const std::string& name) {
    CandlestickSettings settings;
    settings.name = name;
    return settings;
}

LineSettings lineNamed(const std::string& name) {
    LineSettings settings;
    settings.name = name;
    return settings;
}

struct Chart {
    std::vector<float> open{100.0f, 101.0f, 102.5f, 102.0f};
    std::vector<float> high{101.5f, 103.0f, 103.0f, 102.5f};
    std::vector<float> low{99.5f, 100.5f, 101.5f, 100.0f};
    std::vector<float> close{101.0f, 102.5f, 102.0f, 100.5f};
    std::vector<float> average{100.25f, 101.0f, 101.75f, 101.5f};
    std::vector<float> volume{12000.0f, 34500.0f, 250.0f, 1250000.0f};
    Plotter plotter;
    Plot candles = plotter.candlestick(open, high, low, close, {}, named("ACME"));
    Plot sma = plotter.line(average, lineNamed("SMA"));
    Chart() {
        plotter.addLinkedSubplot(0.3);
        plotter.bar(volume, {}, std::nullopt, 1);
        frame(plotter);
    }
};

TEST(ValueLine, ReadsEachPlotAtTheDatapointWithTheCandlesChange) {
    Chart chart;
    const LinkedSubplot& prices = subplot(chart.plotter, 0);
    const std::vector<std::vector<LinkedSubplot::ValuePiece>> at1 = prices.valueLineAt(1);
    ASSERT_EQ(at1.size(), 2u);
    EXPECT_EQ(textsOf(at1[0]),
              (std::vector<std::string>{"ACME", "O 101.0", "H 103.0", "L 100.5", "C 102.5", "+1.5 (+1.49%)"}))
        << "at the candles' precision: a grid of halves";
    EXPECT_EQ(textsOf(at1[1]), (std::vector<std::string>{"SMA", "101.0"}));
    const CandlestickSettings colours;
    const glm::vec4 up = utils_rgbaFromVector(colours.upColor);
    const glm::vec4 down = utils_rgbaFromVector(colours.downColor);
    EXPECT_EQ(at1[0][1].color, up);
    // Datapoint 3 closes below datapoint 2's close: the down colour.
    const std::vector<std::vector<LinkedSubplot::ValuePiece>> at3 = prices.valueLineAt(3);
    EXPECT_EQ(at3[0].back().text, "-1.5 (-1.47%)");
    EXPECT_EQ(at3[0].back().color, down);
    // Quantities compactly, as their axis writes them.
    EXPECT_EQ(textsOf(subplot(chart.plotter, 1).valueLineAt(3)[0]), (std::vector<std::string>{"Bars", "1.25M"}));
    EXPECT_EQ(textsOf(subplot(chart.plotter, 1).valueLineAt(2)[0]), (std::vector<std::string>{"Bars", "250"}))
        << "fewer than a thousand as they are";
    // A reference line is not read, nor is a hidden plot; past the data nothing is.
    LineSettings guide = lineNamed("70");
    guide.readout = false;
    const std::vector<float> seventy(4, 101.0f);
    chart.plotter.line(seventy, guide);
    EXPECT_EQ(prices.valueLineAt(1).size(), 2u);
    chart.sma.setVisible(false);
    EXPECT_EQ(prices.valueLineAt(1).size(), 1u);
    EXPECT_TRUE(prices.valueLineAt(4).empty());
}

TEST(ValueLine, StandsAtThePanesTopLeftAwayFromTheLegendAndCanBeTurnedOff) {
    Chart chart;
    chart.plotter.setLegend(std::vector<std::string>{"Price", "Average"}, std::nullopt, 0);
    const Frame shown = frame(chart.plotter);
    const PixelMap map(chart.plotter, subplot(chart.plotter, 0));
    const ViewportRect strip{map.band.x, map.band.y + map.band.height - 36, 160, 36};
    const CandlestickSettings colours;
    const glm::vec4 down = utils_rgbaFromVector(colours.downColor);
    EXPECT_GT(countNear(shown, strip, down, 60), 20) << "the newest candle's values, in its direction's colour";
    const LinkedSubplot& prices = subplot(chart.plotter, 0);
    EXPECT_EQ(prices.valueLineTop(), 0.0) << "the legend keeps out of the top left corner";

    chart.plotter.setValueLine(ValueLineSettings{false}, 0);
    EXPECT_EQ(countNear(frame(chart.plotter), strip, down, 60), 0);
    EXPECT_TRUE(subplot(chart.plotter, 1).valueLine().on) << "the other linked subplot keeps its own";

    ValueLineSettings tiny;
    tiny.fontSize = 0;
    EXPECT_THROW(chart.plotter.setValueLine(tiny), std::invalid_argument);
    EXPECT_THROW(chart.plotter.setValueLine({}, 5), std::invalid_argument);
}

// A legend asked for the top left corner: the line of values stands under it.
TEST(ValueLine, StandsUnderALegendFixedInTheTopLeftCorner) {
    Chart chart;
    LegendSettings topLeft;
    topLeft.position = LegendPosition::topLeft;
    chart.plotter.setLegend(std::vector<std::string>{"Price", "Average"}, topLeft, 0);
    frame(chart.plotter);
    EXPECT_GT(subplot(chart.plotter, 0).valueLineTop(), 20.0);
}

}  // namespace
