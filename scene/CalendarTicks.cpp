#include "scene/CalendarTicks.h"

#include <date/tz.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kestrel {

namespace {

using namespace std::chrono;
using LocalTime = CalendarTicks::LocalTime;

enum class Kind { year, month, week, day, hour, minute, second };

struct Unit {
    Kind kind;
    int count;
};

// Coarse to fine.
constexpr std::array<Unit, 24> kUnits{{{Kind::year, 100},  {Kind::year, 50},   {Kind::year, 20},
                                       {Kind::year, 10},   {Kind::year, 5},    {Kind::year, 2},
                                       {Kind::year, 1},    {Kind::month, 3},   {Kind::month, 1},
                                       {Kind::week, 1},    {Kind::day, 1},     {Kind::hour, 12},
                                       {Kind::hour, 6},    {Kind::hour, 4},    {Kind::hour, 2},
                                       {Kind::hour, 1},    {Kind::minute, 30}, {Kind::minute, 15},
                                       {Kind::minute, 5},  {Kind::minute, 1},  {Kind::second, 30},
                                       {Kind::second, 15}, {Kind::second, 5},  {Kind::second, 1}}};

constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A finer unit replaces the current one only when it leaves this many ticks of room.
constexpr int kFinerRoom = 2;
// A view whose width changed by no more than this share continues the last one.
constexpr double kSmallChange = 0.1;

class Clock {
public:
    explicit Clock(const date::time_zone* zone) : m_zone(zone) {}

    LocalTime local(TimePoint t) const { return CalendarTicks::toLocal(m_zone, t); }
    // A local time skipped by a clock change maps to the change itself; one that occurs
    // twice, to its first occurrence.
    TimePoint system(LocalTime t) const {
        return m_zone != nullptr ? m_zone->to_sys(t, date::choose::earliest) : TimePoint(t.time_since_epoch());
    }

private:
    const date::time_zone* m_zone;
};

date::local_days floorMultiple(date::year y, date::month m, int monthsPer) {
    const int months = static_cast<int>(y) * 12 + static_cast<int>(static_cast<unsigned>(m)) - 1;
    const int first = months - ((months % monthsPer) + monthsPer) % monthsPer;
    return date::local_days(date::year(first / 12) / date::month(static_cast<unsigned>(first % 12 + 1)) / 1);
}

// The start of the unit holding `t`, and of the one after it.
LocalTime unitStart(LocalTime t, Unit unit) {
    const date::local_days day = date::floor<date::days>(t);
    const date::year_month_day ymd(day);
    const microseconds sinceMidnight = t - day;
    switch (unit.kind) {
        case Kind::year: {
            const int y = static_cast<int>(ymd.year());
            const int first = y - ((y % unit.count) + unit.count) % unit.count;
            return date::local_days(date::year(first) / 1 / 1);
        }
        case Kind::month:
            return floorMultiple(ymd.year(), ymd.month(), unit.count);
        case Kind::week:
            return day - (date::weekday(day) - date::Monday);
        case Kind::day:
            return day;
        case Kind::hour:
            return day + floor<hours>(sinceMidnight) / unit.count * unit.count;
        case Kind::minute:
            return day + floor<minutes>(sinceMidnight) / unit.count * unit.count;
        case Kind::second:
            return day + floor<seconds>(sinceMidnight) / unit.count * unit.count;
    }
    return t;
}

LocalTime nextUnitStart(LocalTime start, Unit unit) {
    const date::local_days day = date::floor<date::days>(start);
    const date::year_month_day ymd(day);
    switch (unit.kind) {
        case Kind::year:
            return date::local_days((ymd.year() + date::years(unit.count)) / 1 / 1);
        case Kind::month:
            return date::local_days((date::year_month(ymd.year(), ymd.month()) + date::months(unit.count)) / 1);
        case Kind::week:
            return start + date::days(7);
        case Kind::day:
            return start + date::days(1);
        case Kind::hour:
            return start + hours(unit.count);
        case Kind::minute:
            return start + minutes(unit.count);
        case Kind::second:
            return start + seconds(unit.count);
    }
    return start;
}

struct View {
    const std::vector<TimePoint>& times;
    std::size_t first;  // the first datapoint in view that has a predecessor
    std::size_t last;   // the last datapoint in view
};

// Indices of the first datapoint of each unit in view; stops once past `limit` of them.
std::vector<std::size_t> unitFirsts(const View& view, const Clock& clock, Unit unit, std::size_t limit) {
    std::vector<std::size_t> firsts;
    const auto& t = view.times;
    std::size_t previous = view.first - 1;
    while (firsts.size() <= limit) {
        const TimePoint boundary = clock.system(nextUnitStart(unitStart(clock.local(t[previous]), unit), unit));
        const auto from = t.begin() + static_cast<std::ptrdiff_t>(previous + 1);
        const auto at = std::lower_bound(from, t.end(), boundary);
        const auto index = static_cast<std::size_t>(at - t.begin());
        if (index > view.last) {
            break;
        }
        firsts.push_back(index);
        previous = index;
    }
    return firsts;
}

std::string dayLabel(const date::year_month_day& ymd, bool withMonth, bool withYear) {
    const auto day = static_cast<unsigned>(ymd.day());
    if (!withMonth) {
        return std::to_string(day);
    }
    const char* month = kMonths[static_cast<unsigned>(ymd.month()) - 1];
    return withYear ? fmt::format("{} {} {}", month, day, static_cast<int>(ymd.year()))
                    : fmt::format("{} {}", month, day);
}

// How large a unit changed between two times: 3 the year, 2 the month, 1 the day, else 0.
int changeRank(LocalTime before, LocalTime at) {
    const date::year_month_day ymd(date::floor<date::days>(at));
    const date::year_month_day previous(date::floor<date::days>(before));
    if (ymd.year() != previous.year()) {
        return 3;
    }
    if (ymd.month() != previous.month()) {
        return 2;
    }
    return ymd.day() != previous.day() ? 1 : 0;
}

// What a tick says: the unit it starts, and the larger units too where they changed since
// the tick before it, or all of them for a view's first tick (none before it), so that
// every view names its year: "2024", "Jun 2024", "Jun 3 2024", "Jun 3 2024 10:00". Within a
// day, a tick on a day's first datapoint reads as its date; a later one whose day is new
// to the axis (the tick on the day's first datapoint gave way) as the date and time.
std::string label(std::optional<LocalTime> before, LocalTime at, Unit unit, bool startsDay) {
    const date::local_days day = date::floor<date::days>(at);
    const date::year_month_day ymd(day);
    const std::optional<date::year_month_day> previous =
        before ? std::optional(date::year_month_day(date::floor<date::days>(*before))) : std::nullopt;
    const bool newYear = !previous || ymd.year() != previous->year();
    const bool newMonth = newYear || ymd.month() != previous->month();
    const bool newDay = newMonth || ymd.day() != previous->day();
    switch (unit.kind) {
        case Kind::year:
            return std::to_string(static_cast<int>(ymd.year()));
        case Kind::month: {
            const char* month = kMonths[static_cast<unsigned>(ymd.month()) - 1];
            return newYear ? fmt::format("{} {}", month, static_cast<int>(ymd.year())) : month;
        }
        case Kind::week:
        case Kind::day:
            return dayLabel(ymd, newMonth, newYear);
        case Kind::hour:
        case Kind::minute:
        case Kind::second:
            break;
    }
    if (newDay && startsDay) {
        return dayLabel(ymd, true, newYear);
    }
    const date::hh_mm_ss<microseconds> time(at - day);
    std::string text = unit.kind == Kind::second ? fmt::format("{:02}:{:02}:{:02}", time.hours().count(),
                                                               time.minutes().count(), time.seconds().count())
                                                 : fmt::format("{:02}:{:02}", time.hours().count(), time.minutes().count());
    return newDay ? dayLabel(ymd, true, newYear) + " " + text : text;
}

// The rank of a view's first tick: it names every unit, so a crowded neighbour gives way.
constexpr int kContextRank = 4;

}  // namespace

CalendarTicks::LocalTime CalendarTicks::toLocal(const date::time_zone* zone, TimePoint t) {
    return zone != nullptr ? zone->to_local(t) : LocalTime(t.time_since_epoch());
}

std::vector<AxisTick> CalendarTicks::ticks(const std::vector<TimePoint>& times, const date::time_zone* zone,
                                           double xMin, double xMax, int maxTicks) {
    const double count = static_cast<double>(times.size());
    if (times.size() < 2 || !(xMax >= xMin) || maxTicks < 1) {
        return {};
    }
    const double first = std::clamp(std::ceil(xMin), 1.0, count);
    const double last = std::clamp(std::floor(xMax), 0.0, count - 1.0);
    if (!(first <= last)) {
        return {};
    }
    const View view{times, static_cast<std::size_t>(first), static_cast<std::size_t>(last)};
    const Clock clock(zone);
    const auto limit = static_cast<std::size_t>(maxTicks);

    std::array<std::optional<std::vector<std::size_t>>, kUnits.size()> found;
    const auto firsts = [&](std::size_t u) -> const std::vector<std::size_t>& {
        if (!found[u]) {
            found[u] = unitFirsts(view, clock, kUnits[u], limit);
        }
        return *found[u];
    };
    // The unit with the most ticks that fit, the coarser one on a tie.
    std::size_t best = 0;
    for (std::size_t u = 0; u < kUnits.size() && firsts(u).size() <= limit; ++u) {
        if (firsts(u).size() > firsts(best).size()) {
            best = u;
        }
    }
    // A view a little panned or zoomed from the last one keeps its unit while that fits; one
    // set in one step chooses afresh.
    const double width = xMax - xMin;
    const bool continues = m_unit && std::abs(width - m_lastView.second) <= kSmallChange * m_lastView.second &&
                           std::abs(xMin - m_lastView.first) <= width;
    m_lastView = {xMin, width};
    if (continues) {
        const std::size_t kept = firsts(*m_unit).size();
        const bool finerFitsWell = best > *m_unit && firsts(best).size() + kFinerRoom <= limit;
        const bool coarserAsGood = best < *m_unit && firsts(best).size() >= kept;
        if (kept > 0 && kept <= limit && !finerFitsWell && !coarserAsGood) {
            best = *m_unit;
        }
    }
    m_unit = best;

    const Unit unit = kUnits[best];
    // The series' first datapoint starts it: a tick when in view.
    std::vector<std::size_t> indices = firsts(best);
    if (xMin <= 0.0 && xMax >= 0.0) {
        indices.insert(indices.begin(), 0);
    }
    // A unit cut short by a larger one (a session opening at 09:30 before a 10:00 tick) can
    // put two ticks so close that their labels would overlap: the one naming the larger
    // change stays.
    const double crowded = (xMax - xMin) / (2.0 * static_cast<double>(limit));
    std::vector<AxisTick> ticks;
    std::vector<int> ranks;
    std::optional<LocalTime> before;
    // The series' start is a tick beyond the unit's: it leaves the view without the unit's
    // ticks changing.
    const std::size_t most = limit + (indices.size() > firsts(best).size() ? 1 : 0);
    for (std::size_t index : indices) {
        if (ticks.size() == most) {
            break;
        }
        const LocalTime here = clock.local(times[index]);
        const bool startsDay =
            index == 0 || date::floor<date::days>(clock.local(times[index - 1])) != date::floor<date::days>(here);
        AxisTick tick{static_cast<double>(index), label(before, here, unit, startsDay),
                      label(std::nullopt, here, unit, startsDay)};
        const int rank = before ? changeRank(*before, here) : kContextRank;
        // Labels name what changed since the last tick kept: one given way to is not read.
        if (!ticks.empty() && tick.position - ticks.back().position < crowded) {
            if (rank > ranks.back()) {
                ticks.back() = std::move(tick);
                ranks.back() = rank;
                before = here;
            }
            continue;
        }
        before = here;
        ticks.push_back(std::move(tick));
        ranks.push_back(rank);
    }
    return ticks;
}

}  // namespace kestrel
