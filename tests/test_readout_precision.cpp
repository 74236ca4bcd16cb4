// Readouts at each instrument's precision: a plot reads with its price format, else the finest
// decimal grid its values lie on; a computed series with its pane's instrument; values on no
// grid with a few decimals more than the ticks. The popup and the last-price tag agree.
#include "GlTestSupport.h"

#include "scene/LinkedSubplot.h"
#include "scene/ReadoutPrecision.h"
#include "widgets/CursorOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace kestrel;

namespace {

// The grid expected is the fewest decimals that write all the finite values. Whether it shows
// depends on their size: float32 values lie about 0.0000001 apart near 1.08, so 0.00001 stands
// out, and about 0.004 apart near 43251, so cents still do.
TEST(ReadoutPrecision, AGridIsFoundOnlyWhereFloat32CanTellItApart) {
    const struct {
        std::vector<double> values;
        // Nullopt means that no grid was found, unlike 0, a grid of whole numbers. Above 16777216
        // float32 skips odd integers: 20000001 is stored as 20000000.
        std::optional<int> grid;
        const char* what;
    } cases[] = {
        {{229.9f, 230.74f, 228.01f, 229.0f}, 2, "a stock on cents"},
        {{4758.25f, 4758.5f, 4759.0f, 4757.75f}, 2, "an index future on quarters"},
        {{1.08605f, 1.0871f, 1.08711f}, 5, "a currency pair on 0.00001"},
        {{43251.37f, 43251.4f, 43250.01f}, 2, "a coin near 43000 on cents"},
        {{2716695.0f, 2900011.0f}, 0, "share counts"},
        {{20000001.0f, 20000003.0f}, std::nullopt, "integers beyond float32's whole numbers"},
        {{NAN, 1.5f}, 1, "gaps do not count"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadoutPrecision::gridOf(c.values), c.grid) << c.what;
    }
    std::vector<double> computed;  // float32 values of a computed series, such as an average
    for (int i = 0; i < 64; ++i) {
        // Near 117 float32 values lie 2^-17 apart, about 0.0000076. A grid of five decimals is
        // hardly wider than that, so nearly any value would seem to lie on it.
        computed.push_back(static_cast<float>(117.0 + 0.37 * std::sin(i * 1.3) + 0.011 * std::cos(i * 7.1)));
    }
    EXPECT_EQ(ReadoutPrecision::gridOf(computed), std::nullopt) << "its grid is finer than float32's spacing";
    // A step reads with the decimals needed to write it, two for 0.25. Decimals given outright win
    // over the step, as the 3 does below.
    EXPECT_EQ(ReadoutPrecision::ofFormat({std::nullopt, 0.25}), 2);
    EXPECT_EQ(ReadoutPrecision::ofFormat({std::nullopt, 0.00001}), 5);
    EXPECT_EQ(ReadoutPrecision::ofFormat({3, 0.25}), 3);
    EXPECT_EQ(ReadoutPrecision::ofFormat({}), std::nullopt);
    // The first argument is the ticks' decimals. Two are added for 117.7, but 43251 has five
    // digits before the point, which leaves one of six. Ticks of four decimals keep all four,
    // though 117.7 then reads with seven digits.
    EXPECT_EQ(ReadoutPrecision::offGrid(0, 117.7), 2);
    EXPECT_EQ(ReadoutPrecision::offGrid(0, 43251.0), 1) << "six significant digits at most";
    EXPECT_EQ(ReadoutPrecision::offGrid(4, 117.7), 4) << "never fewer than the ticks";
}

// Daily candles on a grid of `step`, around `base`, with a 5-datapoint average of the closes.
struct Instrument {
    std::vector<float> open, high, low, close, average, upper, lower;
    Instrument(double base, double step, int n = 120) {
        for (int i = 0; i < n; ++i) {
            // Rounding the wave to whole steps keeps each open on the instrument's grid, at most
            // eight steps from the base.
            const double o = base + step * std::round(8.0 * std::sin(i / 7.0));
            // Within each five candles the close runs from two steps below the open to two above,
            // so falling, flat and rising candles all occur.
            const double c = o + step * ((i % 5) - 2);
            open.push_back(static_cast<float>(o));
            close.push_back(static_cast<float>(c));
            high.push_back(static_cast<float>(std::max(o, c) + step * 3));
            low.push_back(static_cast<float>(std::min(o, c) - step * 2));
            // Of five closes (the first repeated at the start): on a grid of a fifth of the step.
            double sum = 0.0;
            // The clamp to index 0 repeats the first close: at i = 1 the closes summed are 0, 0,
            // 0, 0 and 1. The close of i itself must be pushed before this loop.
            for (int j = i - 4; j <= i; ++j) {
                sum += close[static_cast<std::size_t>(std::max(j, 0))];
            }
            const double mean = sum / 5.0;
            average.push_back(static_cast<float>(mean));
            upper.push_back(static_cast<float>(mean * 1.013));
            lower.push_back(static_cast<float>(mean * 0.987));
        }
    }
};

// The height passed is 0.0, far from the data, yet the plots answer because the last argument is
// false. With true, as the log scale tests pass it, only what lies near the cursor's value is
// read.
std::string popupAt(Plotter& plotter, int index) {
    return CursorOverlay::popupText(subplot(plotter).readouts(index, 0.0, index, 0, false)).toStdString();
}

// Expected texts are made from the float32 value itself, so a comparison tests the number of
// decimals and not how the decimal literal was rounded.
std::string text(double value, int decimals) {
    return CursorOverlay::formatNumber(value, decimals).toStdString();
}

TEST(ReadoutPrecision, EachPlotReadsAtItsInstrumentsPrecisionBesideComputedSeries) {
    const struct {
        double base;
        double step;
        int decimals;
    } instruments[] = {{229.9, 0.01, 2}, {4758.25, 0.25, 2}, {1.08605, 0.00001, 5}};
    for (const auto& instrument : instruments) {
        // Declared before the plotter, so that the vectors outlive it.
        Instrument data(instrument.base, instrument.step);
        Plotter plotter;
        plotter.candlestick(data.open, data.high, data.low, data.close);
        FillSettings band;
        band.firstName = "Upper";
        band.secondName = "Lower";
        plotter.fillBetween(data.upper, data.lower, band);
        LineSettings average;
        average.name = "SMA 5";
        plotter.line(data.average, average);
        frame(plotter);
        const int i = 60;
        const std::string popup = popupAt(plotter, i);
        // The line break ends the number, so a readout with further decimals would not match.
        EXPECT_NE(popup.find("Open: " + text(data.open[i], instrument.decimals) + "\n"), std::string::npos) << popup;
        EXPECT_NE(popup.find("SMA 5: " + text(data.average[i], instrument.decimals)), std::string::npos) << popup;
        EXPECT_NE(popup.find("Upper: " + text(data.upper[i], instrument.decimals)), std::string::npos) << popup;
        EXPECT_EQ(subplot(plotter).valueDecimals(), instrument.decimals) << "the crosshair's value";
        const auto line = subplot(plotter).valueLineAt(i);
        // Stops the test here when the line is empty, since line[0] would then be undefined
        // behaviour.
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line[0][1].text, "O " + text(data.open[i], instrument.decimals)) << "the line of values";
        // The tag of the newest close reads as the popup does.
        const std::vector<PriceTag> tags = subplot(plotter).priceTags();
        ASSERT_FALSE(tags.empty());
        EXPECT_EQ(tags.front().text, text(data.close.back(), instrument.decimals));
    }
}

TEST(ReadoutPrecision, ValuesOnNoGridReadAFewDecimalsMoreThanTheTicks) {
    std::vector<float> walk;
    double value = 117.0;
    for (int i = 0; i < 300; ++i) {
        // The sum of the two waves stays near 117, well inside the limits set below, while its
        // values share no decimal grid.
        value += 0.37 * std::sin(i * 1.3) + 0.011 * std::cos(i * 7.1);
        walk.push_back(static_cast<float>(value));
    }
    Plotter plotter;
    plotter.line(walk);
    plotter.setYLimits(100.0, 150.0);  // ticks of whole numbers
    frame(plotter);
    // No candles or price format lend their decimals here, so the rule of offGrid applies: 0
    // decimals of the ticks plus two.
    EXPECT_EQ(popupAt(plotter, 100), "Line: " + text(walk[100], 2)) << "two decimals more than the ticks";
    EXPECT_EQ(subplot(plotter).valueDecimals(), 2);
}

TEST(ReadoutPrecision, APriceFormatOverridesAndTheTagsAgree) {
    Instrument data(152.8, 0.01);
    data.close.back() = 152.8f;  // a trailing zero the tag keeps
    // The newest close was just overwritten, so the high and low are widened where needed to keep
    // it between them.
    data.high.back() = std::max(data.high.back(), 153.0f);
    data.low.back() = std::min(data.low.back(), 152.0f);
    Plotter plotter;
    Plot candles = plotter.candlestick(data.open, data.high, data.low, data.close);
    frame(plotter);
    EXPECT_EQ(subplot(plotter).priceTags().front().text, "152.80");
    CandlestickSettings quarters;
    quarters.priceFormat.decimals = 3;
    candles.setSettings(quarters);
    frame(plotter);
    EXPECT_EQ(subplot(plotter).priceTags().front().text, "152.800");
    EXPECT_NE(popupAt(plotter, 10).find("Open: " + text(data.open[10], 3)), std::string::npos);
    plotter.setValueDecimals(0, 1);  // the pane's fixed decimals yield to the plot's own format
    EXPECT_NE(popupAt(plotter, 10).find("Open: " + text(data.open[10], 3)), std::string::npos);
    // The crosshair's value follows the pane's one decimal, while the candles' readout above keeps
    // its three.
    EXPECT_EQ(subplot(plotter).valueDecimals(), 1);

    // Each case has a single reason to be refused: too many decimals, negative decimals, a step of
    // zero, and a step that is not a number.
    for (const PriceFormat refused : {PriceFormat{9, std::nullopt}, PriceFormat{-1, std::nullopt},
                                      PriceFormat{std::nullopt, 0.0}, PriceFormat{std::nullopt, NAN}}) {
        CandlestickSettings bad;
        bad.priceFormat = refused;
        EXPECT_THROW(candles.setSettings(bad), std::invalid_argument);
    }
    EXPECT_EQ(std::get<CandlestickSettings>(candles.settings()).priceFormat.decimals, 3) << "refusals change nothing";
}

}  // namespace
