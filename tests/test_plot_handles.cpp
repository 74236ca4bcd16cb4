// The handle every plotting call returns: what removing, restyling, hiding and updating one
// plot does to the frame, the legend, the popup and the fit, and handles that outlive their
// plot or their Plotter.
#include "GlTestSupport.h"
#include "ThrownMessage.h"

#include "charts/axes/Legend.h"
#include "scene/LinkedSubplot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrel;

namespace {

// The two colours have no channel in common, so a pixel drawn in one is not counted as the other.
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// The four channels go over as a list because the settings hold a colour as an array. An empty
// name leaves the plot unnamed.
LineSettings lineIn(glm::vec4 color, const std::string& name = "") {
    LineSettings s;
    s.color = {color.r, color.g, color.b, color.a};
    s.width = 3.0;
    s.name = name;
    return s;
}

// Each call renders a new frame before it counts, so a test that reads the camera or the legend
// afterwards sees the state that frame produced.
int pixelsOf(Plotter& plotter, glm::vec4 color) {
    const Frame f = frame(plotter);
    return countNear(f, {0, 0, f.width, f.height}, color, 40);
}

// The names keep the order in which the subplot reports them, so comparing with an expected list
// checks the order too.
std::vector<std::string> readoutNames(Plotter& plotter, int index) {
    std::vector<std::string> names;
    for (const PlotReadout& readout : subplot(plotter).readouts(index, 0.0, index, 0, false)) {
        names.push_back(readout.name);
    }
    return names;
}

// A low red line and a high blue one, named, with a legend of labels.
struct TwoLines {
    // The arrays are declared before the plotter because its plots draw from them in place:
    // members are destroyed in reverse order, so the plotter goes first.
    std::vector<float> low = std::vector<float>(50, 10.0f);
    std::vector<float> high = std::vector<float>(50, 90.0f);
    Plotter plotter;
    Plot red = plotter.line(low, lineIn(kRed, "Low"));
    Plot blue = plotter.line(high, lineIn(kBlue, "High"));
    TwoLines() {
        // The values change after the plots were made, which works because the elements are
        // written in place and the vectors are not resized. Low then runs from 10 to 14 and high
        // from 90 to 92.
        for (std::size_t i = 0; i < low.size(); ++i) {
            low[i] += static_cast<float>(i % 5);
            high[i] += static_cast<float>(i % 3);
        }
        plotter.setLegend(std::vector<std::string>{"low line", "high line"});
    }
    // Call this after a frame has been drawn: the legend comes in with the frame, and the pointer
    // is dereferenced without a check.
    std::size_t legendItems() { return subplot(plotter).legend()->items().size(); }
};

TEST(PlotHandles, ARemovedPlotLeavesTheFrameTheLegendThePopupAndTheFit) {
    TwoLines chart;
    // Without this starting count, the zero expected after the removal would also pass for a line
    // that was never drawn.
    ASSERT_GT(pixelsOf(chart.plotter, kRed), 50);
    EXPECT_EQ(chart.legendItems(), 2u);
    EXPECT_EQ(readoutNames(chart.plotter, 10), (std::vector<std::string>{"low line", "high line"}));
    // Taken after a frame, while the fit still covers both lines. With low at about 10 and high
    // from 90, losing the low line should raise the lower edge by far more than the 40 asked for
    // below.
    const double lowBefore = subplot(chart.plotter).camera().yMin();

    chart.red.remove();
    EXPECT_EQ(pixelsOf(chart.plotter, kRed), 0);
    EXPECT_GT(pixelsOf(chart.plotter, kBlue), 50);
    EXPECT_EQ(chart.legendItems(), 1u);
    EXPECT_EQ(readoutNames(chart.plotter, 10), (std::vector<std::string>{"high line"}));
    // The fit follows: the view no longer reaches down to the low line's values.
    EXPECT_GT(subplot(chart.plotter).camera().yMin(), lowBefore + 40.0);
    EXPECT_EQ(chart.plotter.plots().size(), 1u);
    // Handles compare by the plot they name, so this shows that the survivor is the blue one and
    // not just that one is left.
    EXPECT_TRUE(chart.plotter.plots().front() == chart.blue);
    EXPECT_FALSE(chart.red.alive());
}

TEST(PlotHandles, SetSettingsChangesTheDrawnColourAndRefusesAnotherKindsRecord) {
    TwoLines chart;
    chart.red.setSettings(lineIn(kBlue, "Renamed"));
    EXPECT_EQ(pixelsOf(chart.plotter, kRed), 0);
    EXPECT_EQ(chart.red.name(), "Renamed");
    // std::get throws if the settings hold another kind's record, so this line checks the kind as
    // well as the name.
    EXPECT_EQ(std::get<LineSettings>(chart.red.settings()).name, "Renamed");

    // Both lines are blue by now, so this count covers the two of them.
    const int blueBefore = pixelsOf(chart.plotter, kBlue);
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { chart.red.setSettings(BarSettings{}); }),
              "setSettings: a line plot is not restyled with BarSettings.");
    // The refused record is red on purpose: had its colour been applied before the width was
    // rejected, red pixels would show up in the checks below.
    LineSettings bad = lineIn(kRed);
    bad.width = -1.0;
    EXPECT_THROW(chart.red.setSettings(bad), std::invalid_argument);
    // Refused, it changed nothing.
    EXPECT_EQ(pixelsOf(chart.plotter, kBlue), blueBefore);
    EXPECT_EQ(pixelsOf(chart.plotter, kRed), 0);
}

TEST(PlotHandles, AHiddenPlotIsNotDrawnFittedReadOrListedAndComesBackWhole) {
    TwoLines chart;
    // The exact count is kept, not just a minimum, because showing the plot again must bring back
    // the same fit and the same pixels.
    const int redPixels = pixelsOf(chart.plotter, kRed);
    const double lowBefore = subplot(chart.plotter).camera().yMin();
    chart.red.setVisible(false);
    EXPECT_FALSE(chart.red.visible());
    EXPECT_EQ(pixelsOf(chart.plotter, kRed), 0);
    EXPECT_GT(subplot(chart.plotter).camera().yMin(), lowBefore + 40.0);
    EXPECT_EQ(readoutNames(chart.plotter, 10), (std::vector<std::string>{"high line"}));
    EXPECT_EQ(chart.legendItems(), 1u);

    chart.red.setVisible(true);
    EXPECT_EQ(pixelsOf(chart.plotter, kRed), redPixels);
    EXPECT_EQ(chart.legendItems(), 2u);
}

TEST(PlotHandles, TheLegendsNoteIsWrittenOnceASetNotAtEachRebuild) {
    std::vector<std::string> notes;
    // The handler is set on the class, not on one plotter, and captures notes by reference. It
    // therefore has to be cleared before notes goes out of scope.
    Plotter::setMessageHandler([&](MessageKind kind, const std::string& text) {
        if (kind == MessageKind::info) {
            notes.push_back(text);
        }
    });
    {
        // The inner block ends the chart's life while the handler is still set, so a note written
        // during its destruction would be caught as well.
        TwoLines chart;
        (void)frame(chart.plotter);  // the legend is set at the next frame
        EXPECT_EQ(chart.legendItems(), 2u);
        // Hiding, restyling and the scaled capture must add no note of their own.
        chart.red.setVisible(false);
        chart.blue.setSettings(lineIn(kRed, "High"));
        (void)chart.plotter.pngBytes(0, 0, 2);  // a capture at another scale remakes the legend
        chart.plotter.setLegend(std::vector<std::string>{"low", "high"});  // the hidden plot is not listed
        (void)frame(chart.plotter);
        EXPECT_EQ(chart.legendItems(), 1u);
    }
    Plotter::setMessageHandler(nullptr);
    // One note for each setLegend call. The second says 1 although two labels were passed, because
    // the red plot is hidden at that moment.
    EXPECT_EQ(notes, (std::vector<std::string>{"NUM LABELS: 2", "NUM LABELS: 1"}));
}

TEST(PlotHandles, UpdateChangesOnlyItsPlotAndKeepsTheSizeOfItsNeighbours) {
    TwoLines chart;
    std::vector<float> moved(chart.low.size(), 60.0f);
    frame(chart.plotter);  // the legend comes in with the next frame
    // The last argument is 0 here, where all values are replaced. Where values are appended, the
    // tests pass the old length instead.
    chart.red.update({moved.data()}, moved.size(), 0);
    const std::vector<PlotValue> red = chart.red.valuesAt(7);
    ASSERT_EQ(red.size(), 1u);
    // The value carries the legend's label, not the name "Low" from the line's settings.
    EXPECT_EQ(red[0].plot, "low line");
    EXPECT_DOUBLE_EQ(red[0].value, 60.0);
    // Blue keeps its own data: at index 7 that is 90 + 7 % 3 = 91.
    EXPECT_DOUBLE_EQ(chart.blue.valuesAt(7).front().value, chart.high[7]);
    // Blue still draws from the host's own array.
    EXPECT_EQ(chart.blue.arrays(), (std::vector<const float*>{chart.high.data()}));
    EXPECT_EQ(chart.red.arrays(), (std::vector<const float*>{moved.data()}));
    EXPECT_GT(pixelsOf(chart.plotter, kRed), 50);

    // Growing red alone to 60 would leave blue at 50 in the same subplot, so the handle refuses
    // and the size stays 50. The positional call further down passes an array for both plots and
    // may grow them.
    std::vector<float> longer(60, 1.0f);
    EXPECT_NE(messageOf<std::invalid_argument>([&] { chart.red.update({longer.data()}, longer.size(), 50); })
                  .find("updateSeries grows them together"),
              std::string::npos);
    EXPECT_EQ(chart.red.size(), 50u);
    // The positional form takes plain pointers again.
    chart.plotter.updateSeries(std::vector<std::vector<const float*>>{{longer.data()}, {longer.data()}}, 60, 50);
    EXPECT_EQ(chart.blue.size(), 60u);
}

TEST(PlotHandles, APlotAloneInItsSubplotGrowsByItsHandle) {
    std::vector<float> y(20, 5.0f);
    Plotter plotter;
    Plot line = plotter.line(y);
    // The resize may move the array, so the update has to pass the new address. The first 20
    // values stay 5 and the ten appended ones are 7.
    y.resize(30, 7.0f);
    line.update({y.data()}, y.size(), 20);
    EXPECT_EQ(line.size(), 30u);
    EXPECT_EQ(subplot(plotter).numDatapoints(), 30);
    // Index 29 is the last of the 30 datapoints, so 30 is the first one refused.
    EXPECT_DOUBLE_EQ(line.valuesAt(29).front().value, 7.0);
    EXPECT_THROW(line.valuesAt(30), std::invalid_argument);
}

TEST(PlotHandles, AHandleNamesWhatItLostWhenItsPlotOrPlotterIsGone) {
    std::vector<float> y(10, 1.0f);
    // The plotter lives inside the lambda, so the handle it returns outlives it.
    Plot removed = [&] {
        Plotter plotter;
        Plot kept = plotter.line(y, lineIn(kRed, "SMA 20"));
        // A copied handle names the same plot: removing it through one copy leaves the other
        // without a plot too.
        Plot other = kept;
        other.remove();
        EXPECT_EQ(messageOf<std::runtime_error>([&] { kept.setVisible(false); }),
                  "The line plot \"SMA 20\" was removed: its handle names no plot.");
        return plotter.bar(y);
    }();
    EXPECT_EQ(messageOf<std::runtime_error>([&] { removed.remove(); }),
              "The bar plot is gone: its Plotter was closed.");
    // The kind can still be read after the plotter is gone, whereas remove() throws.
    EXPECT_EQ(removed.kind(), PlotKind::bar);

    Plotter plotter;
    Plot line = plotter.line(y);
    // Closing has the same effect as destruction for the handles: name() throws, while alive()
    // just answers false.
    plotter.close();
    EXPECT_THROW(line.name(), std::runtime_error);
    EXPECT_FALSE(line.alive());
}

TEST(PlotHandles, EveryKindReportsItsKindAndReadsItsValues) {
    const CandleSeries c = utils_candlesAround(40, 1.0f, [](int i) { return 100.0f + static_cast<float>(i); });
    std::vector<float> second(40, 90.0f);
    Plotter plotter;
    // The braces evaluate the calls from left to right, so the markers come last, onto a subplot
    // that already has plots.
    const std::vector<std::pair<Plot, PlotKind>> plots{
        {plotter.candlestick(c.open, c.high, c.low, c.close), PlotKind::candlestick},
        {plotter.line(c.close), PlotKind::line},
        {plotter.area(c.close), PlotKind::area},
        {plotter.baseline(c.close), PlotKind::baseline},
        {plotter.fillBetween(c.close, second), PlotKind::fillBetween},
        {plotter.scatter(std::vector<int>{3}, c.close), PlotKind::scatter},
    };
    for (const auto& [plot, kind] : plots) {
        EXPECT_EQ(plot.kind(), kind);
        EXPECT_EQ(plot.linkedSubplot(), 0);
    }
    const std::vector<PlotValue> candle = plots[0].first.valuesAt(2);
    // A candle gives four values at one index, with the close in the last place.
    ASSERT_EQ(candle.size(), 4u);
    EXPECT_EQ(candle[3].label, "Close");
    EXPECT_FLOAT_EQ(static_cast<float>(candle[3].value), c.close[2]);
}

}  // namespace
