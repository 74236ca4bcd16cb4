// x-axis labels: plain indices, strings and time points with their date formats.
// Expected texts are hand-checked against the calendar (all instants in UTC).
#include "scene/SharedXData.h"

#include <date/date.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace std::chrono;
using date::March;

TimePoint at(date::year_month_day day, hours h = hours(0), minutes m = minutes(0), seconds s = seconds(0)) {
    return TimePoint(duration_cast<microseconds>(date::sys_days(day).time_since_epoch() + h + m + s));
}

std::vector<int> evenTicks(int first, int step, int count) {
    std::vector<int> ticks;
    for (int i = 0; i < count; ++i) {
        ticks.push_back(first + i * step);
    }
    return ticks;
}

TEST(SharedXData, IndexStateLabelsAreTheIndices) {
    const SharedXData x;
    EXPECT_EQ(x.getDateType(), SharedXData::index);
    EXPECT_EQ(x.getXTickLabelStr(7), "7");
    EXPECT_EQ(x.getSingleFormattedLabel(7), "7");
}

TEST(SharedXData, StringLabelsMapToTheirLastIndex) {
    const std::vector<std::string> labels{"a", "b", "a"};
    SharedXData x;
    x.handleNewXDataVector(std::cref(labels));
    EXPECT_EQ(x.getDateType(), SharedXData::string);
    EXPECT_EQ(x.getXTickLabelStr(1), "b");
    EXPECT_EQ(x.getXTickLabelStr(3), "");
    EXPECT_EQ(x.getSingleFormattedLabel(-1), "");
    EXPECT_EQ(x.convertDateToIndex(std::vector<std::string>{"a", "b"}), (std::vector<int>{2, 1}));
    EXPECT_TRUE(x.convertDateToIndex(std::vector<std::string>{}).empty());
    try {
        x.convertDateToIndex(std::vector<std::string>{"c"});
        FAIL() << "missing label accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "CRITICAL ERROR: Scatterplot date string \"c\" not found in x-axis labels.");
    }
    EXPECT_THROW(x.convertDateToIndex(std::vector<TimePoint>{TimePoint{}}), std::bad_variant_access);
    EXPECT_TRUE(x.getXTickLabelDatetime({0, 1}).empty());
}

TEST(SharedXData, TimePointsMapToIndices) {
    std::vector<TimePoint> t;
    for (int i = 0; i < 5; ++i) {
        t.push_back(at(date::year{2024} / March / 1, hours(i)));
    }
    SharedXData x;
    x.handleNewXDataVector(std::cref(t));
    EXPECT_EQ(x.getDateType(), SharedXData::timePoint);
    EXPECT_EQ(x.convertDateToIndex(std::vector<TimePoint>{t[3], t[0]}), (std::vector<int>{3, 0}));
    try {
        x.convertDateToIndex(std::vector<TimePoint>{t[0] + microseconds(1)});
        FAIL() << "missing time point accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "CRITICAL ERROR: scatterplot datetime Datetime not found in x-axis labels.");
    }
    EXPECT_THROW(x.convertDateToIndex(std::vector<std::string>{"a"}), std::bad_variant_access);
    EXPECT_THROW(x.getXTickLabelStr(0), std::bad_variant_access);
}

struct TickCase {
    const char* name;
    std::vector<TimePoint> times;
    std::vector<int> ticks;
    std::vector<std::string> expected;
};

std::vector<TimePoint> series(TimePoint start, microseconds step, int count) {
    std::vector<TimePoint> t;
    for (int i = 0; i < count; ++i) {
        t.push_back(start + step * i);
    }
    return t;
}

class TickLabels : public ::testing::TestWithParam<TickCase> {};

TEST_P(TickLabels, ChooseTheirFormatFromTheVisibleSpan) {
    const TickCase& c = GetParam();
    SharedXData x;
    x.handleNewXDataVector(std::cref(c.times));
    EXPECT_EQ(x.getXTickLabelDatetime(c.ticks), c.expected);
}

const date::year_month_day kMar4 = date::year{2024} / March / 4;

INSTANTIATE_TEST_SUITE_P(
    Scales, TickLabels,
    ::testing::Values(
        // Three hours in eight ticks on one day: "%H:%M".
        TickCase{"intraday", series(at(kMar4, hours(9)), minutes(1), 200), evenTicks(0, 25, 8),
                 {"09:00", "09:25", "09:50", "10:15", "10:40", "11:05", "11:30", "11:55"}},
        // The tick whose next tick falls on the next day carries the date.
        TickCase{"dayChange", series(at(kMar4, hours(20)), hours(1), 10), evenTicks(0, 1, 6),
                 {"20:00", "21:00", "22:00", "Mar 04 23:00", "00:00", "01:00"}},
        // Daily data over 40 days with weekly ticks: "%d", and "%b %d" before a new month.
        TickCase{"weeks", series(at(date::year{2024} / 2 / 5), hours(24), 40), evenTicks(0, 7, 6),
                 {"05", "12", "19", "Feb 26", "04", "11"}},
        // Ten years of daily data in eight ticks: years.
        TickCase{"years", series(at(date::year{2010} / 1 / 1), hours(24), 3660), evenTicks(0, 520, 8),
                 {"2010", "2011", "2012", "2014", "2015", "2017", "2018", "2019"}},
        // Five ticks over three minutes: seconds.
        TickCase{"seconds", series(at(kMar4, hours(14), minutes(5)), seconds(9), 21), evenTicks(0, 5, 5),
                 {"14:05:00", "14:05:45", "14:06:30", "14:07:15", "14:08:00"}},
        // Over a year with four-monthly ticks: "%b", and "%Y %b" before a new year.
        TickCase{"monthsOverYears", series(at(date::year{2023} / 9 / 15), hours(24), 800), evenTicks(0, 122, 6),
                 {"2023 Sep", "Jan", "May", "2024 Sep", "Jan", "May"}},
        // Within a year with monthly ticks: "%d", and "%b %d" before a new month.
        TickCase{"monthsWithinYear", series(at(date::year{2023} / 9 / 15), hours(24), 500), evenTicks(0, 61, 6),
                 {"Sep 15", "Nov 15", "Jan 15", "Mar 16", "May 16", "Jul 16"}},
        // Descending ticks (y axis on the right) read the same way.
        TickCase{"descending", series(at(kMar4, hours(9)), minutes(1), 200), evenTicks(175, -25, 3),
                 {"11:55", "11:30", "11:05"}},
        TickCase{"singleTick", series(at(kMar4), hours(1), 5), {2}, {}},
        TickCase{"noTicks", series(at(kMar4), hours(1), 5), {}, {}},
        TickCase{"outOfRange", series(at(kMar4), hours(1), 5), {0, 5}, {}}),
    [](const ::testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

TEST(SharedXData, LongDateFormHasDaySuffixes) {
    struct Case {
        unsigned day;
        const char* expected;
    };
    const Case cases[] = {
        {1, "1st Mar 2024, 14:05:09"},  {2, "2nd Mar 2024, 14:05:09"},  {3, "3rd Mar 2024, 14:05:09"},
        {4, "4th Mar 2024, 14:05:09"},  {11, "11th Mar 2024, 14:05:09"}, {12, "12th Mar 2024, 14:05:09"},
        {13, "13th Mar 2024, 14:05:09"}, {21, "21st Mar 2024, 14:05:09"}, {22, "22nd Mar 2024, 14:05:09"},
        {23, "23rd Mar 2024, 14:05:09"}, {31, "31st Mar 2024, 14:05:09"},
    };
    std::vector<TimePoint> t;
    for (const Case& c : cases) {
        t.push_back(at(date::year{2024} / March / date::day{c.day}, hours(14), minutes(5), seconds(9)) +
                    microseconds(999'999));  // fractions of a second are dropped
    }
    SharedXData x;
    x.handleNewXDataVector(std::cref(t));
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(x.getSingleFormattedLabel(static_cast<int>(i)), cases[i].expected);
    }
    EXPECT_EQ(x.getSingleFormattedLabel(static_cast<int>(t.size())), "");
}

TEST(SharedXData, NewDatesReplaceTheLabelsOfTheSameKind) {
    const std::vector<std::string> first{"a", "b"};
    const std::vector<std::string> second{"x", "y"};
    SharedXData x;
    x.handleNewXDataVector(std::cref(first));
    x.handleNewXDataVector(std::cref(second));
    EXPECT_EQ(x.getXTickLabelStr(0), "x");
    EXPECT_EQ(x.convertDateToIndex(std::vector<std::string>{"y"}), (std::vector<int>{1}));
}

TEST(CheckStringIsValid, AcceptsSevenBitTextAndNamesTheFirstOtherByte) {
    EXPECT_NO_THROW(checkStringIsValid(""));
    EXPECT_NO_THROW(checkStringIsValid("Close (USD) ~ 100%"));
    try {
        checkStringIsValid("ab\xc3\xa9z");
        FAIL() << "accepted a byte above 127";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The character \xc3in string ab\xc3\xa9z is not valid. Only basic ASCII characters (0\xe2\x80\x93"
                  "127) are supported.");
    }
}

}  // namespace
