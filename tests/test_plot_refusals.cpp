// Refused plotting calls of every kind, as one table: each case sets a chart up, makes one
// call and expects its exception type and message, with no plot added anywhere.
#include "GlTestSupport.h"
#include "RecordWith.h"

#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kestrel;

namespace {

// What the cases plot and pass, alive for the whole run.
struct Values {
    // The lengths are chosen around a line of 50: fortyNine is one short of it and hundred is
    // twice as long, so either must be refused beside it.
    std::vector<float> empty;
    std::vector<float> one{1.0f};
    std::vector<float> two{1.0f, 2.0f};
    std::vector<float> fortyNine = std::vector<float>(49, 1.0f);
    std::vector<float> fifty = std::vector<float>(50, 1.0f);
    std::vector<float> hundred = std::vector<float>(100, 1.0f);
    std::vector<std::string> fortyNineLabels = std::vector<std::string>(49, "x");
    std::vector<std::string> fiftyLabels = std::vector<std::string>(50, "x");
    std::vector<std::string> twoLabels{"a", "b"};
    std::vector<std::string> labelA{"a"};
    std::vector<std::string> labelZ{"z"};
    // Filled in the constructor with one time for each of the hours 0 to 49, to match the length
    // of fifty.
    std::vector<TimePoint> fiftyTimes;
    std::vector<TimePoint> twoTimes{TimePoint(std::chrono::hours(1)), TimePoint(std::chrono::hours(2))};
    std::vector<TimePoint> epoch{TimePoint{}};
    // One hour after the last entry of twoTimes, so it lies beyond an axis built from those.
    std::vector<TimePoint> threeHours{TimePoint(std::chrono::hours(3))};
    std::vector<int> x12{1, 2};
    // On a subplot of ten datapoints 3 is valid and 10 is the first index past the end, so the
    // message must name the second entry.
    std::vector<int> outside{3, 10};
    std::vector<int> negative{-1};

    Values() {
        for (int i = 0; i < 50; ++i) {
            fiftyTimes.push_back(TimePoint(std::chrono::hours(i)));
        }
    }
};

// The static is built at the first call and lives until the program ends, so the arrays keep their
// addresses while plotters hold pointers to them. Being const, no case can alter what another one
// passes.
const Values& v() {
    static const Values values;
    return values;
}

// Neither of the two standard exceptions derives from the other, so the order of the catch clauses
// in the test does not matter.
enum class Thrown { invalidArgument, runtimeError };

// One row of the table. The name becomes part of the test's name, so it must be unique and consist
// of letters, digits and underscores. The set-up must succeed; the call is the step that has to
// throw. The message is compared as a whole, so rewording it in the library means changing the row
// as well.
struct KindRefusal {
    const char* name;
    std::function<void(Plotter&)> setUp;
    std::function<void(Plotter&)> call;
    Thrown thrown;
    const char* message;
};

// GoogleTest finds this operator when it prints a parameter, so a failure shows the row's name
// instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const KindRefusal& r) { return out << r.name; }

// Set-ups: an empty chart, two empty linked subplots, a labelled line of 50 above an empty
// band, one line of 10 by index, two datapoints by label or by time.
void nothing(Plotter&) {}
// The added subplot joins the one a plotter starts with, which makes two: indices 0 and 1, or -2
// and -1 counted from the end. The cases pass 2 and -3, the first values outside on either side.
void twoBands(Plotter& p) { p.addLinkedSubplot(0.5); }
// The line gives no index and so lands in the first subplot. The band at index 1 stays empty, yet
// a bar of 49 sent there is refused against the 50 datapoints above it.
void labelledLineOverAnEmptyBand(Plotter& p) {
    p.addLinkedSubplot(0.5);
    p.line(v().fifty, v().fiftyLabels);
}
// Index -1 is the last subplot, here the lower band. Its line passes no dates of its own, and time
// points sent to that band are still refused because of the labels set above.
void labelledLinesInBothBands(Plotter& p) {
    labelledLineOverAnEmptyBand(p);
    p.line(v().fifty, {}, std::nullopt, -1);
}
// The array is static because the plot goes on using it after this function returns. Ten values
// make 0 to 9 the valid marker indices.
void tenByIndex(Plotter& p) {
    static const std::vector<float> ten(10, 1.0f);
    p.line(ten);
}
// The axis holds the labels "a" and "b", so "z" is a label of the right type that cannot be found.
void twoByLabel(Plotter& p) { p.line(v().two, v().twoLabels); }
// The axis ends at hour 2, which puts the marker at hour 3 after its last datapoint.
void twoByTime(Plotter& p) { p.line(v().two, v().twoTimes); }

// Both size messages name the length passed first and then the 50 that the set-up plotted.
const char* const kSeriesSize50 =
    "ySize: 100 does not match the number of datapoints on the plot 50. All plots must have the same number of "
    "data points.";
const char* const kSeriesSize49 =
    "ySize: 49 does not match the number of datapoints on the plot 50. All plots must have the same number of "
    "data points.";
const char* const kTimesAfterLabels =
    "Dates are already set with string labels. Cannot now set a timepoint vector as dates.";

// Counting each subplot separately, not just the total, shows which one gained a plot. The length
// of the list also gives away a subplot added by a refused call.
std::vector<std::size_t> plotCounts(Plotter& plotter) {
    std::vector<std::size_t> counts;
    for (const auto& subplot : implOf(plotter).activeRenderManager().linkedSubplots()) {
        counts.push_back(subplot->plots().plots().size());
    }
    return counts;
}

// The fixture holds no state; it only gives the test its parameter type.
class PlotRefusals : public ::testing::TestWithParam<KindRefusal> {};

TEST_P(PlotRefusals, ThrowTheirMessageAndAddNoPlot) {
    const KindRefusal& c = GetParam();
    Plotter plotter;
    // The set-up runs outside the try block, so an exception from it fails the test and cannot
    // pass for the expected refusal.
    c.setUp(plotter);
    const std::vector<std::size_t> before = plotCounts(plotter);
    // If the call returns normally, this text remains and appears in the failed comparison. The
    // flag below stays false as well.
    std::string message = "<nothing thrown>";
    bool rightType = false;
    // Other exception types are not caught here and reach GoogleTest, which reports them as a
    // failure.
    try {
        c.call(plotter);
    } catch (const std::invalid_argument& e) {
        message = e.what();
        // The type is recorded and checked apart from the text, so a right message thrown as the
        // wrong type still fails with its own explanation.
        rightType = c.thrown == Thrown::invalidArgument;
    } catch (const std::runtime_error& e) {
        message = e.what();
        rightType = c.thrown == Thrown::runtimeError;
    }
    EXPECT_EQ(message, c.message);
    EXPECT_TRUE(rightType) << "thrown as another type";
    // A refusal must come before the plot is stored. This comparison catches a call that throws
    // but leaves its plot behind.
    EXPECT_EQ(plotCounts(plotter), before);
}

// In the table, kBad goes with wrong lengths, values and positions, and also with time points
// given to a line whose axis has labels.
constexpr Thrown kBad = Thrown::invalidArgument;
// Used for two situations, both with markers: no plot lies beneath them, or their x values are of
// another type than the axis. The same mismatch on a line expects kBad.
constexpr Thrown kState = Thrown::runtimeError;

// Each row becomes a test of its own with a new plotter, so the rows do not depend on their order.
// Arguments other than the one under test are kept valid, so that no earlier check can answer in
// its place.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, PlotRefusals,
    ::testing::Values(
        // Lines, and the checks every series shares.
        KindRefusal{"empty_series", twoBands, [](Plotter& p) { p.line(v().empty); }, kBad,
                    "Cannot plot an empty series: at least one datapoint is required."},
        KindRefusal{"index_past_the_stack", twoBands, [](Plotter& p) { p.line(v().fifty, {}, std::nullopt, 2); }, kBad,
                    "linkedSubplotIdx: 2is larger than the number of plots: 2"},
        KindRefusal{"negative_index_past_the_stack", twoBands,
                    [](Plotter& p) { p.line(v().fifty, {}, std::nullopt, -3); }, kBad,
                    "The negative index -3is bigger than the number of subplots: 2"},
        KindRefusal{"dates_of_another_length", twoBands, [](Plotter& p) { p.line(v().fifty, v().fortyNineLabels); },
                    kBad, "Size of dates: 49 is different from the data size: 50"},
        KindRefusal{"line_colour_of_five",
                    twoBands,
                    [](Plotter& p) {
                        // Five entries are one more than a colour may have. Lines word this
                        // refusal differently from candles and bars, so the rows cannot share one
                        // message.
                        p.line(v().fifty, with<LineSettings>([](auto& s) { s.color = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}; }));
                    },
                    kBad,
                    "CRITICAL ERROR: Color must be an array of size 1-4 (that will fill RGBA array from left to "
                    "right)."},
        KindRefusal{"another_length_in_the_subplot", labelledLineOverAnEmptyBand,
                    [](Plotter& p) { p.line(v().hundred); }, kBad, kSeriesSize50},
        KindRefusal{"time_points_on_labels", labelledLineOverAnEmptyBand,
                    [](Plotter& p) { p.line(v().fifty, v().fiftyTimes); }, kBad, kTimesAfterLabels},
        KindRefusal{"another_length_in_an_empty_band", labelledLineOverAnEmptyBand,
                    [](Plotter& p) { p.bar(v().fortyNine, {}, std::nullopt, 1); }, kBad, kSeriesSize49},
        KindRefusal{"time_points_on_the_shared_labels_below", labelledLinesInBothBands,
                    [](Plotter& p) { p.line(v().fifty, v().fiftyTimes, LineSettings{}, 1); }, kBad,
                    kTimesAfterLabels},
        // Candles.
        KindRefusal{"candle_arrays_of_two_lengths", nothing,
                    [](Plotter& p) { p.candlestick(v().fifty, v().fifty, v().fifty, v().fortyNine); }, kBad,
                    "Candlestick open, high, low, close vectors are not all the same size."},
        KindRefusal{"candle_up_colour_of_five",
                    nothing,
                    [](Plotter& p) {
                        // All four arrays have 50 values, so the length check passes and the
                        // colour is what gets refused.
                        p.candlestick(v().fifty, v().fifty, v().fifty, v().fifty,
                                      with<CandlestickSettings>([](auto& s) { s.upColor = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}; }));
                    },
                    kBad, "Color must be an array of length 1-4 (RGBA)"},
        KindRefusal{"candle_down_colour_out_of_range",
                    nothing,
                    [](Plotter& p) {
                        // A single entry is an allowed length, so this colour gets past the length
                        // check and fails on its value: 2.0 lies above 1.
                        p.candlestick(v().fifty, v().fifty, v().fifty, v().fifty,
                                      with<CandlestickSettings>([](auto& s) { s.downColor = {2.0f}; }));
                    },
                    kBad, "Color RGBA entries must be a value between 0 and 1."},
        // Bars.
        KindRefusal{"bar_colour_of_five", nothing,
                    [](Plotter& p) {
                        // The bar colour has the same limit as the candle colours and expects the
                        // same text.
                        p.bar(v().fifty, with<BarSettings>([](auto& s) { s.color = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}; }));
                    },
                    kBad, "Color must be an array of length 1-4 (RGBA)"},
        // Markers.
        KindRefusal{"markers_first", nothing, [](Plotter& p) { p.scatter(v().x12, v().two); }, kState,
                    "`scatter` cannot be the first plot. It must be overlaid onto another plot."},
        KindRefusal{"marker_labels_on_indices", tenByIndex, [](Plotter& p) { p.scatter(v().labelA, v().one); },
                    kState,
                    "The x-axis data must always be string, index or chrono timepoint. Currently it is an index, "
                    "but string data was passed."},
        KindRefusal{"marker_times_on_indices", tenByIndex, [](Plotter& p) { p.scatter(v().threeHours, v().one); },
                    kState,
                    "The x-axis data must always be string, index or chrono timepoint. Currently it is an index, "
                    "but timepoint data was passed."},
        KindRefusal{"markers_without_y_values", tenByIndex, [](Plotter& p) { p.scatter(v().x12, v().one); }, kBad,
                    "Scatter has 2 x values but only 1 y values."},
        KindRefusal{"marker_past_the_datapoints", tenByIndex, [](Plotter& p) { p.scatter(v().outside, v().two); },
                    kBad, "Scatter x index 10 is outside the datapoints of the subplot (0 to 9)."},
        KindRefusal{"marker_before_the_first_datapoint", tenByIndex,
                    [](Plotter& p) { p.scatter(v().negative, v().one); }, kBad,
                    "Scatter x index -1 is outside the datapoints of the subplot (0 to 9)."},
        KindRefusal{"marker_shape_outside_the_enumeration", tenByIndex,
                    [](Plotter& p) {
                        // The cast makes a value that matches none of the four shapes the message
                        // lists. The x values 1 and 2 lie within 0 to 9 and there is a y value for
                        // each, so the shape is the one thing left to refuse.
                        p.scatter(v().x12, v().two,
                                  with<ScatterSettings>([](auto& s) { s.shape = static_cast<ScatterShape>(4); }));
                    },
                    kBad, "Invalid scatter shape: 4. It must be circle, triangleUp, triangleDown or cross."},
        KindRefusal{"marker_times_on_labels", twoByLabel, [](Plotter& p) { p.scatter(v().epoch, v().one); }, kState,
                    "The x-axis data must always be string, index or chrono timepoint. Currently it is string, but "
                    "timepoint data was passed."},
        KindRefusal{"marker_label_not_on_the_axis", twoByLabel, [](Plotter& p) { p.scatter(v().labelZ, v().one); },
                    kBad, "scatter: the x label \"z\" is not on the x axis."},
        KindRefusal{"marker_labels_on_times", twoByTime, [](Plotter& p) { p.scatter(v().labelA, v().one); }, kState,
                    "The x-axis data must always be string, index or chrono timepoint. Currently it is timepoint, "
                    "but string data was passed."},
        KindRefusal{"marker_time_after_the_axis", twoByTime, [](Plotter& p) { p.scatter(v().threeHours, v().one); },
                    kBad, "scatter: the time point 1970-01-01 03:00:00.000000 UTC lies after the last datapoint of "
                          "the x axis."}),
    [](const ::testing::TestParamInfo<KindRefusal>& info) { return std::string(info.param.name); });

}  // namespace
