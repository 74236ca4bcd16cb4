// Bars and candles coloured one by one from a palette: the colours drawn, an aggregate in the
// colour of the bar it stands for, live indices, and the refusals.
#include "GlTestSupport.h"
#include "RecordWith.h"
#include "ThrownMessage.h"

#include "scene/LinkedSubplot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

using namespace kestrel;

namespace {

// Draws bars and candles whose datapoints each pick a palette entry through a byte index, then
// reads the rendered frame back and counts pixels of the expected colours. A PixelMap built from
// the plotter turns data positions into pixels, so the tests build it after the limits are set and
// a frame is drawn. The three constants stand in the order of the palette from paletteBars(),
// which lets an index value serve for both. The last test compares refusal messages and checks
// that refused calls leave the chart as it was.
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};
const glm::vec4 kGreen{0.0f, 0.6f, 0.0f, 1.0f};

BarSettings paletteBars() {
    BarSettings bars;
    bars.palette = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.6f, 0.0f}};
    return bars;
}

// Looks at a strip three pixels wide around the column of x, over the full height of the band, so
// a mark may sit one pixel off its computed column and still be found.
int inColumns(const Frame& f, const PixelMap& map, double x, glm::vec4 color) {
    const int column = map.column(x);
    return countNear(f, {column - 1, map.band.y, 3, map.band.height}, color, 30);
}

TEST(ColorsPerDatapoint, EachBarTakesItsPalettesColourAndFollowsLiveIndices) {
    std::vector<float> y(30, 5.0f);
    std::vector<std::uint8_t> index(30);
    for (std::size_t i = 0; i < index.size(); ++i) {
        index[i] = static_cast<std::uint8_t>(i % 3);
    }
    // Room for 40 keeps the push_backs below from reallocating, so the pointers given to bar()
    // stay valid.
    y.reserve(40);
    index.reserve(40);
    Plotter plotter;
    plotter.bar({y.data(), y.size()}, std::nullopt, paletteBars(), 0, {index.data(), index.size()});
    plotter.setXLimits(0, 29);
    Frame f = frame(plotter);
    const PixelMap map(plotter, subplot(plotter));
    const glm::vec4 colors[] = {kRed, kBlue, kGreen};
    // Bar i must show its own colour and none of its right neighbour's: bar 4 is blue (4 % 3 = 1)
    // and must have no green in its strip. The three bars at each end are left out.
    for (int i = 3; i < 27; ++i) {
        EXPECT_GT(inColumns(f, map, i, colors[i % 3]), 20) << "bar " << i;
        EXPECT_EQ(inColumns(f, map, i, colors[(i + 1) % 3]), 0) << "bar " << i;
    }
    // Live: bar 29 turns red, a new bar 30 green.
    index[29] = 0;
    y.push_back(5.0f);
    index.push_back(2);
    // 31 is the new number of datapoints and 29 the first that changed: its index went from 2 (29
    // % 3) to 0.
    plotter.updateSeries({{y.data(), index.data()}}, 31, 29);
    plotter.setXLimits(0, 30);
    f = frame(plotter);
    // The new limits move every bar, so the columns of the first map no longer apply.
    const PixelMap after(plotter, subplot(plotter));
    EXPECT_GT(inColumns(f, after, 29, kRed), 20);
    EXPECT_GT(inColumns(f, after, 30, kGreen), 20);
}

// Many bars to a pixel: each aggregate is the bar reaching farthest, in its colour.
TEST(ColorsPerDatapoint, AnAggregatedBarTakesTheColourOfTheBarItStandsFor) {
    const std::size_t n = 1'000'000;
    std::vector<float> y(n, 1.0f);
    std::vector<std::uint8_t> index(n, 0);
    // At a width of 800 pixels, a pixel covers about 1250 bars and so at least two of these tall
    // ones.
    for (std::size_t i = 0; i < n; i += 500) {
        y[i] = 3.0f;  // the tallest of every run, blue
        index[i] = 1;
    }
    Plotter plotter;
    plotter.bar({y.data(), y.size()}, std::nullopt, paletteBars(), 0, {index.data(), index.size()});
    plotter.setXLimits(0, static_cast<int>(n) - 1);
    const Frame f = frame(plotter);
    const PixelMap map(plotter, subplot(plotter));
    // The value 0.5 lies inside the red bars of height 1 as well as the blue ones of height 3, so
    // only the choice of colour decides what is seen here.
    const ViewportRect lowBand{map.band.x + 2, map.row(0.5), map.band.width - 4, 3};
    EXPECT_GT(countNear(f, lowBand, kBlue, 30), lowBand.width) << "the aggregates stand for the tall blue bars";
    EXPECT_EQ(countNear(f, lowBand, kRed, 30), 0);
}

TEST(ColorsPerDatapoint, CandlesTakeThePalettesColoursInPlaceOfUpAndDown) {
    const std::vector<float> open{1.0f, 2.0f, 1.0f, 2.0f};
    const std::vector<float> close{2.0f, 1.0f, 2.0f, 1.0f};
    const std::vector<float> high{2.5f, 2.5f, 2.5f, 2.5f};
    const std::vector<float> low{0.5f, 0.5f, 0.5f, 0.5f};
    // Each colour falls on one rising and one falling candle: 0 and 1 are blue, 2 and 3 red, while
    // open and close alternate. Colouring by direction would fail the test.
    const std::vector<std::uint8_t> index{1, 1, 0, 0};
    CandlestickSettings candles;
    candles.palette = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    Plotter plotter;
    plotter.candlestick({open.data(), 4}, {high.data(), 4}, {low.data(), 4}, {close.data(), 4}, std::nullopt, candles, 0, {index.data(), 4});
    plotter.setXLimits(0, 3);
    const Frame f = frame(plotter);
    const PixelMap map(plotter, subplot(plotter));
    for (int i = 0; i < 4; ++i) {
        EXPECT_GT(inColumns(f, map, i, i < 2 ? kBlue : kRed), 20) << "candle " << i;
        EXPECT_EQ(inColumns(f, map, i, i < 2 ? kRed : kBlue), 0) << "candle " << i;
    }
}

TEST(ColorsPerDatapoint, BadIndicesAndPalettesAreRefusedAndChangeNothing) {
    const std::vector<float> y(4, 1.0f);
    const std::vector<std::uint8_t> index{0, 1, 2, 3};
    Plotter plotter;
    struct Refusal {
        std::function<void()> call;
        std::string message;
    };
    const Refusal refusals[] = {
        {[&] { plotter.bar({y.data(), 4}, std::nullopt, paletteBars(), 0, {index.data(), 4}); },
         "The colour index 3 of datapoint 3 lies past the palette's 3 colours."},
        {[&] { plotter.bar({y.data(), 4}, std::nullopt, paletteBars(), 0, {index.data(), 3}); },
         "The colour index holds 3 values for 4 datapoints."},
        {[&] { plotter.bar({y.data(), 4}, std::nullopt, BarSettings{}, 0, {index.data(), 4}); },
         "A colour index needs a palette: the settings' palette is empty."},
        {[&] {
             // No index is passed, so the palette's size is checked by itself. A byte index
             // reaches 0 to 255, hence 256 colours at most.
             plotter.bar({y.data(), 4}, std::nullopt, with<BarSettings>([](auto& s) { s.palette.assign(257, {1.0f}); }), 0, {});
         },
         "A palette holds at most 256 colours, not 257."},
        {[&] { plotter.bar({y.data(), 4}, std::nullopt, paletteBars(), 0, {nullptr, 4}); },
         "The colour index is a null pointer, but 4 datapoints were given."},
        {[&] {
             plotter.bar({y.data(), 4}, std::nullopt, with<BarSettings>([](auto& s) { s.palette = {{2.0f}}; }), 0, {});
         },
         "Color RGBA entries must be a value between 0 and 1."},
    };
    for (const Refusal& r : refusals) {
        EXPECT_EQ(messageOf<std::invalid_argument>(r.call), r.message);
    }
    // None of the six refused calls may leave a plot behind.
    EXPECT_FALSE(subplot(plotter).hasPlots());

    const std::vector<std::uint8_t> fine{0, 1, 2, 0};
    plotter.bar({y.data(), 4}, std::nullopt, paletteBars(), 0, {fine.data(), 4});
    const Frame before = frame(plotter);
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.updateSeries({{y.data(), index.data()}}, 4, 0); }),
              "The colour index 3 of datapoint 3 lies past the palette's 3 colours.");
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.updateSeries({{y.data()}}, 4, 0); }),
              "Plot 0 takes 1 arrays and its colour index, not 1.");
    // The arrays are swapped: the byte array stands where the float values belong.
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.updateSeries({{index.data(), y.data()}}, 4, 0); }),
              "Array 0 of plot 0 is a colour index, not values.");
    // The frames are compared byte for byte after three refused updates.
    EXPECT_EQ(frame(plotter).bytes, before.bytes) << "nothing changed";
}

}  // namespace
