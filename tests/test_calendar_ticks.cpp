// Date ticks of a time-point x axis, checked the way a trader reads them: every tick is on
// the first datapoint of the calendar unit its label names, and the crosshair's date at
// that datapoint says the same, at every zoom, in UTC and in exchange time zones.
#include "GlTestSupport.h"

#include "scene/SharedXData.h"

#include <date/tz.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

using namespace kestrel;

namespace {

using namespace std::chrono;

TimePoint at(date::sys_days day, minutes time = minutes(0)) {
    return TimePoint(duration_cast<microseconds>(day.time_since_epoch() + time));
}

// Weekdays only, one datapoint a day at `close` UTC.
std::vector<TimePoint> businessDays(date::sys_days first, int count, minutes close = hours(21)) {
    std::vector<TimePoint> t;
    for (date::sys_days d = first; static_cast<int>(t.size()) < count; d += date::days(1)) {
        const date::weekday w(d);
        if (w != date::Saturday && w != date::Sunday) {
            t.push_back(at(d, close));
        }
    }
    return t;
}

// Every `step` through the trading hours 14:30 to 21:00 UTC of weekdays.
std::vector<TimePoint> intraday(date::sys_days first, int count, minutes step) {
    std::vector<TimePoint> t;
    for (date::sys_days d = first; static_cast<int>(t.size()) < count; d += date::days(1)) {
        if (date::weekday(d) == date::Saturday || date::weekday(d) == date::Sunday) {
            continue;
        }
        for (minutes m = hours(14) + minutes(30); m < hours(21) && static_cast<int>(t.size()) < count; m += step) {
            t.push_back(at(d, m));
        }
    }
    return t;
}

// The crosshair's date, "14th Mar 2013" or "14th Mar 2013, 09:30", in parts.
struct Parts {
    std::string day;
    std::string month;
    std::string year;
    std::string time;  // HH:MM, HH:MM:SS or empty for daily data
};

Parts partsOf(const std::string& crosshair) {
    static const std::regex form(R"((\d+)(?:st|nd|rd|th) ([A-Z][a-z]{2}) (\d{4})(?:, (\d\d:\d\d(?::\d\d)?))?)");
    std::smatch m;
    EXPECT_TRUE(std::regex_match(crosshair, m, form)) << crosshair;
    return m.empty() ? Parts{} : Parts{m[1], m[2], m[3], m[4]};
}

// A tick label names the unit it starts and, where it changed, the larger one: "2013",
// "Mar", "Jan 2013", "14", "Mar 3", "Jan 2 2013", "09:30", "09:30:15". Each part must agree
// with the crosshair's date at the tick, and the smallest named part must differ from the
// datapoint before: the tick is the first datapoint of its unit (or of the series).
void expectTickNamesItsDatapoint(const SharedXData& x, const AxisTick& tick) {
    const int index = static_cast<int>(tick.position);
    ASSERT_EQ(tick.position, index);
    ASSERT_GE(index, 0);
    const Parts here = partsOf(x.getSingleFormattedLabel(index));
    const Parts before = index > 0 ? partsOf(x.getSingleFormattedLabel(index - 1)) : Parts{};
    static const std::regex year(R"(\d{4})");
    static const std::regex month(R"([A-Z][a-z]{2})");
    static const std::regex day(R"(\d{1,2})");
    static const std::regex time(R"(\d\d:\d\d(:\d\d)?)");
    std::istringstream words(tick.label);
    std::string word;
    std::string finest;
    while (words >> word) {
        if (std::regex_match(word, year)) {
            EXPECT_EQ(word, here.year) << tick.label;
            finest = finest.empty() ? "year" : finest;
        } else if (std::regex_match(word, month)) {
            EXPECT_EQ(word, here.month) << tick.label;
            finest = "month";
        } else if (std::regex_match(word, day)) {
            EXPECT_EQ(word, here.day) << tick.label;
            finest = "day";
        } else if (std::regex_match(word, time)) {
            EXPECT_EQ(word, here.time.substr(0, word.size())) << tick.label;
            finest = "time";
        } else {
            ADD_FAILURE() << "unexpected label " << tick.label;
        }
    }
    if (finest == "year") {
        EXPECT_NE(before.year, here.year) << tick.label;
    } else if (finest == "month") {
        EXPECT_TRUE(before.month != here.month || before.year != here.year) << tick.label;
    } else if (finest == "day") {
        EXPECT_NE(before.day + before.month, here.day + here.month) << tick.label;
    } else {
        EXPECT_NE(before.time, here.time) << tick.label;
    }
}

struct Walk {
    const char* zone;  // null: UTC
    std::vector<TimePoint> times;
    bool daily;
};

// From all the data down to ten datapoints, at several places along the series.
TEST(CalendarTicks, EveryTickIsTheFirstDatapointOfTheUnitItNamesAtEveryZoom) {
    const std::vector<Walk> walks{
        {nullptr, businessDays(date::sys_days(date::year{2006} / 1 / 3), 5000), true},
        {"America/New_York", businessDays(date::sys_days(date::year{2006} / 1 / 3), 5000), true},
        {"America/New_York", intraday(date::sys_days(date::year{2024} / 2 / 26), 6000, minutes(5)), false},
        {"Europe/London", intraday(date::sys_days(date::year{2023} / 10 / 20), 3000, minutes(60)), false},
        {nullptr, intraday(date::sys_days(date::year{2024} / 3 / 4), 4000, minutes(1)), false},
    };
    for (const Walk& walk : walks) {
        SharedXData x;
        x.handleNewXDataVector(std::cref(walk.times));
        if (walk.zone != nullptr) {
            x.setTimeZone(date::locate_zone(walk.zone));
        }
        const double n = static_cast<double>(walk.times.size());
        for (double width = n; width >= 10.0; width /= 1.7) {
            for (double start = 0.0; start + width <= n; start += std::max(width * 0.77, 1.0)) {
                const std::vector<AxisTick> ticks = x.xTicks(start, start + width, 8, 12);
                SCOPED_TRACE(std::string(walk.zone ? walk.zone : "UTC") + " view " + std::to_string(start) + " +" +
                             std::to_string(width));
                EXPECT_LE(ticks.size(), start <= 0.0 ? 13u : 12u) << "and the series' start";
                EXPECT_FALSE(ticks.empty());
                for (std::size_t i = 0; i < ticks.size(); ++i) {
                    EXPECT_GE(ticks[i].position, start);
                    EXPECT_LE(ticks[i].position, start + width);
                    if (i > 0) {
                        EXPECT_GT(ticks[i].position, ticks[i - 1].position);
                    }
                    expectTickNamesItsDatapoint(x, ticks[i]);
                    if (walk.daily) {
                        EXPECT_EQ(ticks[i].label.find(':'), std::string::npos) << "time of day on daily data";
                    }
                }
            }
        }
    }
}

TEST(CalendarTicks, YearsOfDailyDataAreTickedOnTheFirstBusinessDayOfEachYear) {
    // Mid-March 2006 to autumn 2017: eleven new years.
    const std::vector<TimePoint> t = businessDays(date::sys_days(date::year{2006} / 3 / 14), 3000);
    SharedXData x;
    x.handleNewXDataVector(std::cref(t));
    // The series' first datapoint starts the axis, and names its year.
    const std::vector<AxisTick> ticks = x.xTicks(0.0, static_cast<double>(t.size() - 1), 8, 12);
    EXPECT_EQ(labelsOf(ticks), (std::vector<std::string>{"2006", "2007", "2008", "2009", "2010", "2011", "2012",
                                                         "2013", "2014", "2015", "2016", "2017"}));
    EXPECT_EQ(ticks.front().position, 0.0);
    for (const AxisTick& tick : std::vector<AxisTick>(ticks.begin() + 1, ticks.end())) {
        const auto i = static_cast<std::size_t>(tick.position);
        const auto day = date::year_month_day(date::floor<date::days>(t[i]));
        const auto before = date::year_month_day(date::floor<date::days>(t[i - 1]));
        EXPECT_EQ(day.month(), date::January);
        EXPECT_EQ(before.month(), date::December);
    }
    // Twice as many years than ticks allowed: every second year.
    EXPECT_EQ(labelsOf(x.xTicks(0.0, static_cast<double>(t.size() - 1), 4, 6)),
              (std::vector<std::string>{"2006", "2008", "2010", "2012", "2014", "2016"}));
}

// The first tick of every view names the year as well.
TEST(CalendarTicks, MonthsCarryTheYearAtJanuaryAndDaysTheMonthAtANewMonth) {
    // Monday 3 Sep 2012 on, weekdays: index 20 is Mon 1 Oct, 40 Mon 29 Oct, 60 Mon 26 Nov.
    const std::vector<TimePoint> t = businessDays(date::sys_days(date::year{2012} / 9 / 3), 400);
    SharedXData x;
    x.handleNewXDataVector(std::cref(t));
    EXPECT_EQ(labelsOf(x.xTicks(20.0, 270.0, 8, 12)),
              (std::vector<std::string>{"Oct 2012", "Nov", "Dec", "Jan 2013", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
                                        "Aug", "Sep"}));
    // Weeks start on Mondays; the first week tick of a month names the month.
    const std::vector<AxisTick> weeks = x.xTicks(40.0, 70.0, 8, 12);
    EXPECT_EQ(labelsOf(weeks), (std::vector<std::string>{"Oct 29 2012", "Nov 5", "12", "19", "26", "Dec 3", "10"}));
    EXPECT_EQ(weeks.front().position, 40.0);
    // Ten days in view: every day, the weekend skipped.
    EXPECT_EQ(labelsOf(x.xTicks(60.0, 69.0, 8, 12)),
              (std::vector<std::string>{"Nov 26 2012", "27", "28", "29", "30", "Dec 3", "4", "5", "6", "7"}));
}

TEST(CalendarTicks, IntradayTicksAreRoundTimesWithTheDateAtEachNewDay) {
    // Five-minute bars 14:30 to 21:00 UTC, Monday 4 Mar 2024 on: 78 a day.
    const std::vector<TimePoint> t = intraday(date::sys_days(date::year{2024} / 3 / 4), 78 * 5, minutes(5));
    SharedXData x;
    x.handleNewXDataVector(std::cref(t));
    // Three days: two-hourly ticks, the day's first bar carrying the date, the view's first
    // tick the date and the year.
    EXPECT_EQ(labelsOf(x.xTicks(1.0, 3 * 78.0 - 1.0, 8, 12)),
              (std::vector<std::string>{"Mar 4 2024 16:00", "18:00", "20:00", "Mar 5", "16:00", "18:00", "20:00", "Mar 6",
                                        "16:00", "18:00", "20:00"}));
    // Two sessions in New York time (09:30 to 16:00): the opening bar names the day (the
    // series' first, with its year), and the 10:00 tick half an hour later, whose label
    // would run into it, is left out.
    const std::vector<TimePoint> january = intraday(date::sys_days(date::year{2024} / 1 / 8), 2 * 78, minutes(5));
    SharedXData newYork;
    newYork.handleNewXDataVector(std::cref(january));
    newYork.setTimeZone(date::locate_zone("America/New_York"));
    EXPECT_EQ(labelsOf(newYork.xTicks(0.0, 155.0, 8, 12)),
              (std::vector<std::string>{"Jan 8 2024", "12:00", "14:00", "Jan 9", "12:00", "14:00"}));
    // An hour in view (14:40 to 15:40): quarter hours.
    EXPECT_EQ(labelsOf(x.xTicks(80.0, 92.0, 8, 12)), (std::vector<std::string>{"Mar 5 2024 14:45", "15:00", "15:15", "15:30"}));
}

TEST(CalendarTicks, TheSameInstantsFallOnOtherDaysAndHoursInAnotherZone) {
    // Hourly bars around the clock across the end of US daylight saving (3 Nov 2024, 06:00 UTC).
    std::vector<TimePoint> t;
    for (int h = 0; h < 72; ++h) {
        t.push_back(at(date::sys_days(date::year{2024} / 11 / 2), hours(h)));
    }
    SharedXData x;
    x.handleNewXDataVector(std::cref(t));
    const std::vector<AxisTick> utc = x.xTicks(0.0, 71.0, 4, 6);
    EXPECT_EQ(labelsOf(utc), (std::vector<std::string>{"Nov 2 2024", "12:00", "Nov 3", "12:00", "Nov 4", "12:00"}));
    EXPECT_EQ(utc[2].position, 24.0);

    x.setTimeZone(date::locate_zone("America/New_York"));
    // Local midnight is 04:00 UTC before the change and 05:00 UTC after it (the series' first
    // datapoint, 20:00 on Nov 1 there, left out of the view).
    const std::vector<AxisTick> newYork = x.xTicks(1.0, 71.0, 4, 6);
    EXPECT_EQ(labelsOf(newYork),
              (std::vector<std::string>{"Nov 2 2024", "12:00", "Nov 3", "12:00", "Nov 4", "12:00"}));
    ASSERT_EQ(newYork.size(), 6u);
    EXPECT_EQ(newYork[0].position, 4.0);
    EXPECT_EQ(newYork[2].position, 28.0);
    EXPECT_EQ(newYork[3].position, 41.0);
    EXPECT_EQ(newYork[4].position, 53.0);
    EXPECT_EQ(x.getSingleFormattedLabel(53), "4th Nov 2024, 00:00");
    EXPECT_EQ(x.getSingleFormattedLabel(29), "3rd Nov 2024, 01:00");
    EXPECT_EQ(x.getSingleFormattedLabel(30), "3rd Nov 2024, 01:00");  // the hour that happens twice
}

TEST(CalendarTicks, PanningKeepsTicksOnTheirDatapointsWithoutAlternatingLayouts) {
    const std::vector<TimePoint> t = businessDays(date::sys_days(date::year{2006} / 1 / 3), 5000);
    SharedXData x;
    x.handleNewXDataVector(std::cref(t));
    // Widths near where two units swap, panned in small steps.
    for (double width : {250.0, 262.0, 275.0, 61.0, 66.0, 14.0, 12.5}) {
        std::vector<AxisTick> last;
        double lastStart = 0.0;
        int framesSinceChange = 100;
        int changes = 0;
        const double step = width / 137.0;
        for (double start = 0.0; start + width < 2500.0; start += step) {
            const std::vector<AxisTick> ticks = x.xTicks(start, start + width, 8, 12);
            // Where this view and the last overlap, the ticks must be the same unless the
            // unit changed; a change may not follow another within a few frames. A view's
            // first tick names the larger units as well: only the first place is compared.
            const auto overlap = [&](const std::vector<AxisTick>& all) {
                std::vector<std::pair<double, std::string>> inside;
                for (const AxisTick& tick : all) {
                    if (tick.position >= start && tick.position <= lastStart + width) {
                        inside.emplace_back(tick.position, inside.empty() ? std::string() : tick.label);
                    }
                }
                return inside;
            };
            if (!last.empty() && overlap(ticks) != overlap(last)) {
                ++changes;
                EXPECT_GE(framesSinceChange, 5) << "width " << width << " at " << start;
                framesSinceChange = 0;
            }
            ++framesSinceChange;
            last = ticks;
            lastStart = start;
        }
        EXPECT_LT(changes, 40) << width;
    }
}

TEST(CalendarTicks, DegenerateViewsAndDataGiveNoTicks) {
    const std::vector<TimePoint> one{at(date::sys_days(date::year{2024} / 1 / 2))};
    const std::vector<TimePoint> backwards{at(date::sys_days(date::year{2024} / 1 / 5)),
                                           at(date::sys_days(date::year{2024} / 1 / 2)),
                                           at(date::sys_days(date::year{2023} / 1 / 2))};
    SharedXData x;
    x.handleNewXDataVector(std::cref(one));
    EXPECT_TRUE(x.xTicks(0.0, 10.0, 8, 12).empty());
    x.handleNewXDataVector(std::cref(backwards));
    EXPECT_LE(x.xTicks(-5.0, 10.0, 8, 12).size(), 2u);  // unordered data: no crash, no nonsense count
    EXPECT_TRUE(x.xTicks(5.0, 3.0, 8, 12).empty());
    EXPECT_TRUE(x.xTicks(std::nan(""), 3.0, 8, 12).empty());
    EXPECT_TRUE(x.xTicks(10.0, 20.0, 8, 12).empty());
}

}  // namespace

// Daily data without a time of day (every time point at a UTC midnight) keep their dates in
// every zone: a naive daily CSV read in New York is not a day early.
TEST(CalendarTicks, CalendarDaysKeepTheirDatesInEveryZone) {
    const std::vector<TimePoint> t = businessDays(date::sys_days(date::year{2024} / 1 / 2), 60, minutes(0));
    SharedXData x;
    x.handleNewXDataVector(std::cref(t));
    const std::vector<std::string> utc = labelsOf(x.xTicks(0.0, 59.0, 8, 12));
    const std::string crosshair = x.getSingleFormattedLabel(0);
    x.setTimeZone(date::locate_zone("America/New_York"));
    EXPECT_EQ(labelsOf(x.xTicks(0.0, 59.0, 8, 12)), utc);
    EXPECT_EQ(x.getSingleFormattedLabel(0), crosshair);
    EXPECT_EQ(crosshair, "2nd Jan 2024");
    // One time of day among them: the zone applies again.
    std::vector<TimePoint> closes = t;
    closes[5] += hours(21);
    x.handleNewXDataVector(std::cref(closes));
    EXPECT_EQ(x.getSingleFormattedLabel(0), "1st Jan 2024, 19:00");
}
