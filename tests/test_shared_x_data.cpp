// x-axis labels: plain indices, strings and time points, and the crosshair's date form.
// Expected texts are hand-checked against the calendar (all instants in UTC).
#include "scene/SharedXData.h"

#include <date/date.h>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace kestrel;

namespace {

using namespace std::chrono;
using date::March;

// `sys_days` is midnight UTC of the day. The time of day is added to it, and the sum is kept in
// microseconds since the epoch.
TimePoint at(date::year_month_day day, hours h = hours(0), minutes m = minutes(0), seconds s = seconds(0)) {
    return TimePoint(duration_cast<microseconds>(date::sys_days(day).time_since_epoch() + h + m + s));
}

// With no x data handed over, an index is its own label, on the ticks and at the crosshair alike.
TEST(SharedXData, IndexStateLabelsAreTheIndices) {
    const SharedXData x;
    EXPECT_EQ(x.getDateType(), SharedXData::index);
    EXPECT_EQ(x.getXTickLabelStr(7), "7");
    EXPECT_EQ(x.getSingleFormattedLabel(7), "7");
}

TEST(SharedXData, StringLabelsMapToTheirLastIndex) {
    const std::vector<std::string> labels{"a", "b", "a"};
    SharedXData x;
    // The vector is passed by reference and read again at later look-ups, so it has to outlive
    // `x`.
    x.handleNewXDataVector(std::cref(labels));
    EXPECT_EQ(x.getDateType(), SharedXData::string);
    EXPECT_EQ(x.getXTickLabelStr(1), "b");
    // An index past the end or below zero gives an empty text instead of an exception.
    EXPECT_EQ(x.getXTickLabelStr(3), "");
    EXPECT_EQ(x.getSingleFormattedLabel(-1), "");
    // "a" stands at 0 and at 2, and the later one wins, so the answer for a and b is 2, 1.
    EXPECT_EQ(x.convertDateToIndex(std::vector<std::string>{"a", "b"}), (std::vector<int>{2, 1}));
    EXPECT_TRUE(x.convertDateToIndex(std::vector<std::string>{}).empty());
    try {
        x.convertDateToIndex(std::vector<std::string>{"c"});
        FAIL() << "missing label accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "scatter: the x label \"c\" is not on the x axis.");
    }
    // Asking with time points while the axis holds strings is an error of its own kind, separate
    // from a label that is not found.
    EXPECT_THROW(x.convertDateToIndex(std::vector<TimePoint>{TimePoint{}}), std::logic_error);
}

TEST(SharedXData, TimePointsMapToIndices) {
    // Five hourly points from 00:00 to 04:00, so a point's index equals its hour.
    std::vector<TimePoint> t;
    for (int i = 0; i < 5; ++i) {
        t.push_back(at(date::year{2024} / March / 1, hours(i)));
    }
    SharedXData x;
    x.handleNewXDataVector(std::cref(t));
    EXPECT_EQ(x.getDateType(), SharedXData::timePoint);
    EXPECT_EQ(x.convertDateToIndex(std::vector<TimePoint>{t[3], t[0]}), (std::vector<int>{3, 0}));
    // A time between datapoints stands at the first after it, one before all at the first.
    EXPECT_EQ(x.convertDateToIndex(std::vector<TimePoint>{t[0] + microseconds(1), t[0] - hours(5)}),
              (std::vector<int>{1, 0}));
    // One microsecond past the last point there is no later datapoint to stand at, so the call
    // throws. The message has to print that microsecond for the time to differ visibly from 04:00.
    try {
        x.convertDateToIndex(std::vector<TimePoint>{t[4] + microseconds(1)});
        FAIL() << "a time after the last datapoint accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(),
                     "scatter: the time point 2024-03-01 04:00:00.000001 UTC lies after the last datapoint of the x "
                     "axis.");
    }
    // Dates and times as written.
    EXPECT_EQ(SharedXData::parseIsoTime("2024-03-01"), t[0]);
    // Seconds may be left out, and a time without an offset is read as UTC.
    EXPECT_EQ(SharedXData::parseIsoTime("2024-03-01T02:00"), t[2]);
    // The offset is subtracted: 22:00 at -05:00 is 03:00 UTC on the next day, which here also
    // crosses from 29 February into March.
    EXPECT_EQ(SharedXData::parseIsoTime("2024-02-29T22:00:00-05:00"), t[3]);
    EXPECT_EQ(SharedXData::parseIsoTime("2024-03-01 01:00:00Z"), t[1]);
    EXPECT_EQ(SharedXData::parseIsoTime("2024-03-01 01:00:00.5"), t[1] + microseconds(500000));
    // Offset minutes count too: 06:31 less 5:30 is 01:01.
    EXPECT_EQ(SharedXData::parseIsoTime("2024-03-01T06:31+05:30"), t[1] + minutes(1));
    EXPECT_EQ(SharedXData::parseIsoTime("2024-03-01T09:00+08:00"), t[1]);
    // Offsets beyond 23:59 would move the time by what they say; ISO 8601 has none.
    for (const char* bad : {"", "yesterday", "2024-13-01", "2024-03-01x", "2024-03-01T25:00", "2024-03-01T09:30+25:00",
                            "2024-03-01T09:30+05:99", "2024-03-01T09:30+99", "2024-03-01T09:30+24:00",
                            "2024-03-01 09:30-2400"}) {
        // Unreadable text gives no value rather than an exception. That covers a month or hour out
        // of range and trailing characters as well as the offsets.
        EXPECT_FALSE(SharedXData::parseIsoTime(bad)) << bad;
    }
    EXPECT_THROW(x.convertDateToIndex(std::vector<std::string>{"a"}), std::logic_error);
    // Time points have no text from this call, even for a valid index.
    EXPECT_EQ(x.getXTickLabelStr(0), "");
}

// Look-ups read the host's vectors as they are now: repeated time points give the last of
// them, and labels changed or appended by a live update are found at once.
TEST(SharedXData, LookUpsFollowTheHostsVectors) {
    std::vector<TimePoint> t;
    for (int i : {0, 1, 1, 1, 2, 5}) {
        t.push_back(at(date::year{2024} / March / 1, hours(i)));
    }
    SharedXData times;
    times.handleNewXDataVector(std::cref(t));
    // 01:00 stands at indices 1, 2 and 3, and the last of them is the answer.
    EXPECT_EQ(times.indexOf(t[1]), 3);
    EXPECT_EQ(times.indexOf(t[5]), 5);
    // `indexOf` wants an exact match. 03:00 lies between the points at 02:00 and 05:00 and gives
    // nothing, where `convertDateToIndex` would move on to the later point.
    EXPECT_EQ(times.indexOf(at(date::year{2024} / March / 1, hours(3))), std::nullopt);
    EXPECT_EQ(times.indexOf(at(date::year{2024} / date::February / 1)), std::nullopt);
    // A look-up of the wrong kind is simply not found here, whereas `convertDateToIndex` throws.
    EXPECT_EQ(times.indexOf(std::string("a")), std::nullopt);
    t.push_back(at(date::year{2024} / March / 1, hours(7)));
    // The second argument is the first index that changed or was appended, here the new point at
    // 6.
    times.updateXData(std::cref(t), 6);
    EXPECT_EQ(times.indexOf(t[6]), 6);

    std::vector<std::string> labels{"b", "a", "c"};
    SharedXData x;
    x.handleNewXDataVector(std::cref(labels));
    EXPECT_EQ(x.indexOf(std::string("c")), 2);
    // This overwrites the only "a", and the next line appends it again, so its index has to move
    // from 1 to 3.
    labels[1] = "z";
    labels.push_back("a");
    x.updateXData(std::cref(labels), 1);
    EXPECT_EQ(x.indexOf(std::string("z")), 1);
    EXPECT_EQ(x.indexOf(std::string("a")), 3);
    EXPECT_EQ(x.indexOf(std::string("d")), std::nullopt);
    EXPECT_EQ(x.indexOf(t[0]), std::nullopt);
}

TEST(SharedXData, LongDateFormHasDaySuffixes) {
    struct Case {
        unsigned day;
        const char* expected;
    };
    // 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21, 22, 23 and 31 go back to
    // the short suffixes.
    const Case cases[] = {
        {1, "1st Mar 2024"},  {2, "2nd Mar 2024"},  {3, "3rd Mar 2024"},   {4, "4th Mar 2024"},
        {11, "11th Mar 2024"}, {12, "12th Mar 2024"}, {13, "13th Mar 2024"}, {21, "21st Mar 2024"},
        {22, "22nd Mar 2024"}, {23, "23rd Mar 2024"}, {31, "31st Mar 2024"},
    };
    std::vector<TimePoint> t;
    for (const Case& c : cases) {
        t.push_back(at(date::year{2024} / March / date::day{c.day}, hours(14), minutes(5), seconds(9)) +
                    microseconds(999'999));  // fractions of a second are dropped
    }
    SharedXData x;
    x.handleNewXDataVector(std::cref(t));
    // Every point is at 14:05:09 of its day, yet the label shows no time: one point a day is
    // enough to leave it out.
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(x.getSingleFormattedLabel(static_cast<int>(i)), cases[i].expected);
    }
    EXPECT_EQ(x.getSingleFormattedLabel(static_cast<int>(t.size())), "") << "daily data: the date alone";

    // Within a day: minutes, and seconds once a time has some (fractions are dropped).
    std::vector<TimePoint> intraday{at(date::year{2024} / March / 1, hours(9), minutes(30)),
                                    at(date::year{2024} / March / 1, hours(9), minutes(35))};
    // The same object goes from daily to intraday data, so the label form must be worked out anew
    // for the new vector.
    x.handleNewXDataVector(std::cref(intraday));
    EXPECT_EQ(x.getSingleFormattedLabel(1), "1st Mar 2024, 09:35");
    // One point with 20 seconds switches the whole axis: index 1, unchanged at 09:35, now reads
    // 09:35:00. The 5 microseconds are dropped.
    intraday.push_back(at(date::year{2024} / March / 1, hours(9), minutes(35), seconds(20)) + microseconds(5));
    x.updateXData(std::cref(intraday), 2);
    EXPECT_EQ(x.getSingleFormattedLabel(1), "1st Mar 2024, 09:35:00");
    EXPECT_EQ(x.getSingleFormattedLabel(2), "1st Mar 2024, 09:35:20");
}

TEST(SharedXData, NewDatesReplaceTheLabelsOfTheSameKind) {
    const std::vector<std::string> first{"a", "b"};
    const std::vector<std::string> second{"x", "y"};
    SharedXData x;
    x.handleNewXDataVector(std::cref(first));
    x.handleNewXDataVector(std::cref(second));
    // Both vectors hold strings, so the kind stays the same and only the contents can show that
    // the old labels are gone.
    EXPECT_EQ(x.getXTickLabelStr(0), "x");
    EXPECT_EQ(x.convertDateToIndex(std::vector<std::string>{"y"}), (std::vector<int>{1}));
}

}  // namespace
