// Values a call once took and then drew wrong or not at all, refused now in the call's words,
// and leaving the chart as it was: views and ranges beyond the data, offsets beyond a day,
// paths that are no files, widths and values beyond what is drawn, bindings that never act.
#include "GlTestSupport.h"
#include "ThrownMessage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kestrel;

namespace {

// Ten days of 2024 from 2 January, midnight UTC.
std::vector<TimePoint> tenDays() {
    std::vector<TimePoint> days;
    for (int i = 0; i < 10; ++i) {
        // Day 19724 after the Unix epoch is 2 January 2024, so the last datapoint, at i = 9, is 11
        // January.
        days.push_back(TimePoint(std::chrono::hours(24 * (19724 + i))));
    }
    return days;
}

// One call to refuse. The name also becomes the end of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct RefusedCase {
    const char* name;
    std::function<void(Plotter&)> call;
    std::string message;  // the whole message, or its start when it ends with "..."
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusedCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedInRange : public ::testing::TestWithParam<RefusedCase> {};

// Each case runs against a fresh chart of ten dated values, so no case sees what another did.
// Index 9 is the last datapoint.
TEST_P(RefusedInRange, AreRefusedNamingWhyAndChangeNothing) {
    const std::vector<TimePoint> days = tenDays();
    const std::vector<float> values{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Plotter plotter;
    plotter.line(values, days);
    const XView before = plotter.xView();
    const std::size_t annotations = plotter.listAnnotations().size();
    std::string message;
    try {
        GetParam().call(plotter);
        // Reached only when the call returns. The text matches no expected message, so a call that
        // is accepted fails the comparison below.
        message = "<nothing thrown>";
    } catch (const std::exception& e) {
        message = e.what();
    }
    const std::string& wanted = GetParam().message;
    // The size is checked first because size() - 3 is unsigned and would wrap round for a shorter
    // text, making compare throw. A message of just "..." is compared whole.
    if (wanted.size() > 3 && wanted.compare(wanted.size() - 3, 3, "...") == 0) {
        // Both sides lose the dots' length from the wanted text. A message shorter than that start
        // is taken whole by substr and simply differs.
        EXPECT_EQ(message.substr(0, wanted.size() - 3), wanted.substr(0, wanted.size() - 3)) << message;
    } else {
        EXPECT_EQ(message, wanted);
    }
    // A refused call must not have moved the view or left an annotation behind before it threw.
    EXPECT_EQ(plotter.xView().first, before.first);
    EXPECT_EQ(plotter.xView().last, before.last);
    EXPECT_EQ(plotter.listAnnotations().size(), annotations);
}

// Day 19744 is 22 January 2024, eleven days after the last datapoint, and day 19719 below is 28
// December 2023, five days before the first. The expected messages spell out both dates, so they
// change together.
const TimePoint kAfterTheData = TimePoint(std::chrono::hours(24 * (19724 + 20)));
const TimePoint kBeforeTheData = TimePoint(std::chrono::hours(24 * (19724 - 5)));

INSTANTIATE_TEST_SUITE_P(
    Calls, RefusedInRange,
    ::testing::Values(
        RefusedCase{"view_starting_after_the_data",
                    [](Plotter& p) { p.setXView(kAfterTheData, std::nullopt); },
                    "The x view's first 2024-01-22 00:00:00.000000 UTC lies after the last datapoint of the x axis."},
        RefusedCase{"view_with_an_offset_beyond_a_day",
                    [](Plotter& p) { p.setXView(std::string("2024-01-03T09:30+25:00"), std::nullopt); },
                    "The x view's first \"2024-01-03T09:30+25:00\" is not a date or time..."},
        RefusedCase{"limit_with_minutes_beyond_an_hour",
                    [](Plotter& p) { p.setXLimits(std::string("2024-01-03T09:30+05:99"), std::nullopt); },
                    "The x limit \"2024-01-03T09:30+05:99\" is not a date or time..."},
        RefusedCase{"range_ending_before_the_data",
                    [](Plotter& p) { p.shadeRange(kBeforeTheData - std::chrono::hours(48), kBeforeTheData); },
                    "shadeRange: the range ends 2023-12-28 00:00:00.000000 UTC, before the first datapoint of the x "
                    "axis."},
        RefusedCase{"range_without_an_end",
                    [](Plotter& p) { p.shadeRange(2, std::nullopt); },
                    "shadeRange: both ends must name a datapoint (an index, a label or a time)."},
        RefusedCase{"segment_beyond_float_range",
                    [](Plotter& p) { p.addSegment(1, 2.0, 5, 1e300); },
                    "endY must be between -3.4028234663852886e+38 and 3.4028234663852886e+38, not 1e+300."},
        RefusedCase{"segment_wider_than_the_pane",
                    [](Plotter& p) { p.addSegment(1, 2.0, 5, 3.0, std::nullopt, 1e300); },
                    "width must be above 0 and at most 100 pixels, not 1e+300."},
        RefusedCase{"price_line_of_no_width",
                    [](Plotter& p) {
                        // Only the width differs from the defaults, so it alone can be the reason.
                        // Zero is outside the range, which starts above 0 and includes 100.
                        PriceLineSettings line;
                        line.width = 0.0;
                        p.addPriceLine(5.0, line);
                    },
                    "width must be above 0 and at most 100 pixels, not 0."},
        RefusedCase{"host_with_a_nul",
                    [](Plotter& p) {
                        ServeSettings settings;
                        settings.host = std::string("127.0.0.1\0evil", 14);
                        p.serve(settings);
                    },
                    "serve: the host \"127.0.0.1\\0evil\" is not an IP address..."},
        RefusedCase{"show_all_on_the_wheel",
                    [](Plotter& p) { p.setKeyBinding(InputAction::showAll, {InputTrigger::wheel, 0, 0}); },
                    "setKeyBinding: this action is set off by a key, never by the wheel."},
        RefusedCase{"pan_left_on_a_button",
                    [](Plotter& p) { p.setKeyBinding(InputAction::panLeft, {InputTrigger::rightButton, 0, 0}); },
                    "setKeyBinding: this action is set off by a key, never by a mouse button."},
        RefusedCase{"drag_pan_on_a_key",
                    [](Plotter& p) { p.setKeyBinding(InputAction::dragPan, {InputTrigger::key, 'J', 0}); },
                    "setKeyBinding: this action is set off by a mouse button, never by a key."},
        RefusedCase{"wheel_zoom_on_a_button",
                    [](Plotter& p) { p.setKeyBinding(InputAction::wheelZoomX, {InputTrigger::leftButton, 0, 0}); },
                    "setKeyBinding: this action is set off by the wheel, never by a mouse button."}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// The counterpart of the refusals: close neighbours of those calls that must go on working. The
// bindings have no expectation of their own, as an exception from any of them fails the test.
TEST(RefusedInRange, ViewsMayStillEndPastTheDataAndBindingsMayMove) {
    const std::vector<TimePoint> days = tenDays();
    const std::vector<float> ones(10, 1.0f);
    Plotter plotter;
    plotter.line(ones, days);
    // The start is an index and the end a time, eleven days past the data. Only a start after the
    // data is refused; an end there is brought back to the last datapoint, index 9.
    plotter.setXView(2, kAfterTheData);
    EXPECT_EQ(plotter.xView().last, 9);
    // A drag may move to another button and a wheel zoom may gain a modifier, since each keeps its
    // kind of trigger. The empty binding for showAll is accepted too.
    plotter.setKeyBinding(InputAction::dragPan, {InputTrigger::rightButton, 0, 0});
    plotter.setKeyBinding(InputAction::wheelZoomY, {InputTrigger::wheel, 0, controlModifier});
    plotter.setKeyBinding(InputAction::showAll, {});
}

TEST(RefusedInRange, SavingOverAFifoIsRefusedAndLeavesItBe) {
    const std::vector<float> ones(10, 1.0f);
    Plotter plotter;
    plotter.line(ones);
    // The process id keeps test runs at the same time apart, as mkfifo fails when the path already
    // exists.
    const std::string fifo = ::testing::TempDir() + "kestrel-fifo-" + std::to_string(::getpid()) + ".png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing normally waits for a reader, and there is none here. A save that
    // just opened the path would hang rather than throw.
    EXPECT_EQ(messageOf<std::runtime_error>([&] { plotter.savePng(fifo); }),
              "Cannot write the PNG file \"" + fifo +
                  "\": not a regular file (a device, FIFO or socket): give the path of a file");
    // The word struct is needed, because stat also names the function called below.
    struct stat now {};
    ASSERT_EQ(::stat(fifo.c_str(), &now), 0);
    // Still a FIFO, so the save has neither deleted it nor put a regular file in its place.
    EXPECT_TRUE(S_ISFIFO(now.st_mode));
    std::remove(fifo.c_str());
}

}  // namespace
