/*
 * Answers where a label or a time lies on the x axis and what text stands there, reading the
 * host's vector through a reference, so that vector has to outlive its use here.
 * handleNewXDataVector or updateXData takes the vector in; for time points noteTimes then derives
 * three flags, which choose the zone and the precision of the labels. Label look-ups go through a
 * lazily sorted list of indices, time look-ups search the vector itself. The methods that turn
 * times into x positions and back dereference times() unchecked, so they need a time axis with at
 * least one datapoint.
 */
#include "scene/SharedXData.h"

#include "charts/axes/ValueTicks.h"
#include "config/FixedMessages.h"
#include "config/Messages.h"

#include <date/tz.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <sstream>
#include <cstdlib>
#include <numeric>
#include <stdexcept>

namespace kestrel {

namespace {

// Time points worth another thread.
constexpr std::size_t kParallelTimes = 1 << 16;

// Flooring, unlike a cast, rounds towards the past, so a time before 1970 also lands on its own
// calendar day.
date::year_month_day civil(CalendarTicks::LocalTime t) {
    return date::year_month_day{date::floor<date::days>(t)};
}

std::string daySuffix(unsigned day) {
    // These three would otherwise follow their last digit: 11 % 10 is 1 and would give "11st",
    // while 21 and 31 do take "st".
    if (day == 11 || day == 12 || day == 13) {
        return "th";
    }
    switch (day % 10) {
        case 1:
            return "st";
        case 2:
            return "nd";
        case 3:
            return "rd";
        default:
            return "th";
    }
}

std::string describe(const std::string& label) { return "the x label " + utils_quoted(label); }
std::string describe(const TimePoint& time) { return "the time point " + date::format("%F %T", time) + " UTC"; }

}  // namespace

template <class Key>
std::vector<int> SharedXData::indicesOf(const std::vector<Key>& keys, const char* caller) const {
    // An empty list passes before the kind is compared, so it is accepted on an axis of either
    // kind, or of none.
    if (keys.empty()) {
        return {};
    }
    // Keys of the other kind than the axis' labels are a caller's mistake.
    const bool wantsTimes = std::is_same_v<Key, TimePoint>;
    // On an axis of plain indices times are refused here, while labels get through and fail at
    // their look-up with std::invalid_argument.
    if (wantsTimes ? getDateType() != DateType::timePoint : getDateType() == DateType::timePoint) {
        throw std::logic_error("x values of the other kind than the axis' were looked up.");
    }
    std::vector<int> indices;
    indices.reserve(keys.size());
    for (const Key& key : keys) {
        // Labels are named exactly; a time stands at its datapoint or the first after it.
        if constexpr (std::is_same_v<Key, TimePoint>) {
            // The kind was checked above, so an empty result can only mean a time beyond the last
            // datapoint.
            const std::optional<int> index = firstAtOrAfter(key);
            if (!index) {
                throw std::invalid_argument(caller + describe(key) + " lies after the last datapoint of the x axis.");
            }
            indices.push_back(*index);
        } else {
            const std::optional<int> index = indexOf(key);
            if (!index) {
                throw std::invalid_argument(caller + describe(key) + " is not on the x axis.");
            }
            indices.push_back(*index);
        }
    }
    return indices;
}

const std::vector<std::string>* SharedXData::labels() const {
    return m_xData ? utils_labelsOf(*m_xData) : nullptr;
}

const std::vector<TimePoint>* SharedXData::times() const {
    return m_xData ? utils_timePointsOf(*m_xData) : nullptr;
}

// Both checks come before the first assignment, so a refused vector leaves the axis as it was. An
// axis without x values accepts either kind, and from then on keeps to it.
void SharedXData::handleNewXDataVector(DatesRef dates) {
    if (utils_timePointsOf(dates) != nullptr && getDateType() == DateType::string) {
        throw std::logic_error("Time points were given to an x axis of string labels.");
    }
    if (utils_labelsOf(dates) != nullptr && getDateType() == DateType::timePoint) {
        throw std::logic_error("String labels were given to an x axis of time points.");
    }
    m_xData = dates;
    m_labelOrder.clear();
    m_calendarTicks.reset();
    // The flags go back to the values that noteTimes can build on: the first two are joined by
    // "or" and start false, the third by "and" and has to start true.
    m_intraday = false;
    m_seconds = false;
    m_calendarDays = true;
    if (getDateType() == DateType::timePoint) {
        noteTimes(0);
    }
}

void SharedXData::updateXData(DatesRef dates, std::size_t from) {
    m_xData = dates;
    // indexOf rebuilds the order only when its size differs from the labels', so labels changed in
    // place, at the same count, would be looked up in a stale order without this.
    m_labelOrder.clear();
    if (getDateType() == DateType::timePoint) {
        noteTimes(from);
    }
}

// Joins what the times from `from` on show with the flags already held. A flag that has flipped
// therefore stays so until handleNewXDataVector resets it, even if the time that caused it is
// replaced.
void SharedXData::noteTimes(std::size_t from) {
    using namespace std::chrono;
    // Daily data allows for a clock change: 23 hours apart is still a day.
    constexpr microseconds kDaily = hours(23);
    const std::vector<TimePoint>& t = *times();
    struct Seen {
        bool intraday = false;
        bool seconds = false;
        bool calendarDays = true;
    };
    // A default Seen changes nothing when joined, and the grouping of the joins does not matter;
    // the parallel reduction needs both to give the same result however it splits the range.
    const auto join = [](Seen a, Seen b) {
        return Seen{a.intraday || b.intraday, a.seconds || b.seconds, a.calendarDays && b.calendarDays};
    };
    // Chunks of a long axis are read at once on the task pool's threads.
    const Seen seen = tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(from, t.size(), kParallelTimes), Seen{},
        [&](const tbb::blocked_range<std::size_t>& chunk, Seen part) {
            for (std::size_t i = chunk.begin(); i < chunk.end(); ++i) {
                // Looks back at the datapoint before, even across the edge of a chunk or of
                // `from`, so no step is missed. Equal times do not count as a step: 09:30, 09:30
                // and the next day's 09:30 remain daily data.
                part.intraday = part.intraday || (i > 0 && t[i] - t[i - 1] < kDaily && t[i] > t[i - 1]);
                // Any remainder counts, fractions included: 09:30:15 leaves 15 seconds and
                // 09:30:00.5 leaves half a second.
                part.seconds = part.seconds || t[i].time_since_epoch() % minutes(1) != microseconds(0);
                part.calendarDays = part.calendarDays && t[i].time_since_epoch() % hours(24) == microseconds(0);
            }
            return part;
        },
        join);
    const Seen all = join(Seen{m_intraday, m_seconds, m_calendarDays}, seen);
    m_intraday = all.intraday;
    m_seconds = all.seconds;
    m_calendarDays = all.calendarDays;
}

bool SharedXData::holds(const DatesRef& dates) const {
    // The kinds have to match before std::get below, which throws on another alternative.
    if (!m_xData || m_xData->index() != dates.index()) {
        return false;
    }
    return std::visit(
        [&](const auto& held) {
            using Values = std::decay_t<decltype(held.get())>;
            const Values& given = std::get<std::reference_wrapper<const Values>>(dates).get();
            // The axis reads the host's own: the same object holds the same values.
            return &held.get() == &given || held.get() == given;
        },
        *m_xData);
}

int SharedXData::getDateType() const {
    if (!m_xData) {
        return DateType::index;
    }
    return labels() != nullptr ? DateType::string : DateType::timePoint;
}

std::size_t SharedXData::size() const {
    if (!m_xData) {
        return 0;
    }
    return std::visit([](const auto& ref) { return ref.get().size(); }, *m_xData);
}

// An axis without x values shows the number itself, negative ones too. A time axis and an index
// outside the labels give an empty string.
std::string SharedXData::getXTickLabelStr(int index) const {
    if (!m_xData) {
        return std::to_string(index);
    }
    const std::vector<std::string>* all = labels();
    if (all == nullptr || index < 0 || static_cast<std::size_t>(index) >= all->size()) {
        return {};
    }
    return (*all)[static_cast<std::size_t>(index)];
}

std::vector<AxisTick> SharedXData::xTicks(double xMin, double xMax, int targetTicks, int maxTicks, int dateMaxTicks) {
    if (getDateType() == DateType::timePoint) {
        return m_calendarTicks.ticks(*times(), displayZone(), xMin, xMax, dateMaxTicks);
    }
    const int count = static_cast<int>(getDateType() == DateType::string ? size() : 0);
    // Ticks are counted but the step divides the gaps between them, hence one less: 6 ticks make 5
    // gaps. The lower bound of 1 keeps a request for a single tick from asking for no gaps.
    const double step =
        ValueTicks::roundStep(xMax - xMin, std::max(targetTicks - 1, 1), std::max(maxTicks - 1, 1), true);
    std::vector<AxisTick> ticks;
    for (double position : ValueTicks::multiples(xMin, xMax, step, static_cast<std::size_t>(maxTicks))) {
        const auto index = static_cast<int>(position);
        // A position before the first label or past the last keeps its tick but gets no text: with
        // 3 labels, position 4 is drawn unlabelled. Plain indices have no upper end.
        const bool labelled = index >= 0 && (getDateType() == DateType::index || index < count);
        ticks.push_back({position, labelled ? getXTickLabelStr(index) : std::string()});
    }
    return ticks;
}

void SharedXData::setTimeZone(const date::time_zone* zone) {
    m_zone = zone;
    m_calendarTicks.reset();
}

// Given indices are passed on without a range check. After the first two cases only time points
// remain, so the last pointer is not null.
ScatterIndices SharedXData::scatterIndices(const ScatterX& x) const {
    if (const auto* indices = std::get_if<StdPtrVector<int>>(&x)) {
        return *indices;
    }
    if (const auto* labels = utils_labelsOf(x)) {
        return convertDateToIndex(*labels);
    }
    return convertDateToIndex(*utils_timePointsOf(x));
}

std::string SharedXData::getSingleFormattedLabel(int index) const {
    if (getDateType() != DateType::timePoint) {
        return getXTickLabelStr(index);
    }
    const std::vector<TimePoint>& t = *times();
    if (index < 0 || static_cast<std::size_t>(index) >= t.size()) {
        return {};
    }
    // Cut to whole seconds because the date library prints %S with the decimals of the time's own
    // precision: 09:30:15.25 is to read 09:30:15.
    const date::local_seconds local =
        date::floor<std::chrono::seconds>(CalendarTicks::toLocal(displayZone(), t[index]));
    const unsigned day = static_cast<unsigned>(civil(local).day());
    // Seconds matter only within a day: daily data stamped 16:00:30 still shows the date alone.
    const char* form = !m_intraday ? "%b %Y" : (m_seconds ? "%b %Y, %H:%M:%S" : "%b %Y, %H:%M");
    return std::to_string(day) + daySuffix(day) + " " + date::format(form, local);
}

std::optional<int> SharedXData::indexOf(const std::string& label) const {
    const std::vector<std::string>* all = labels();
    if (all == nullptr) {
        return std::nullopt;
    }
    // The first look-up after a change sorts the indices, so this const method writes to
    // m_labelOrder. The sort is stable, which keeps equal labels in index order: for "b", "a", "b"
    // the order is 1, 0, 2.
    if (m_labelOrder.size() != all->size()) {
        m_labelOrder.resize(all->size());
        std::iota(m_labelOrder.begin(), m_labelOrder.end(), 0);
        std::stable_sort(m_labelOrder.begin(), m_labelOrder.end(),
                         [all](int a, int b) { return (*all)[a] < (*all)[b]; });
    }
    // The last of equal labels: the one after which the next label is greater.
    const auto after = std::upper_bound(m_labelOrder.begin(), m_labelOrder.end(), label,
                                        [all](const std::string& key, int i) { return key < (*all)[i]; });
    // The entry before the bound is the greatest label not above the key, which need not be the
    // key. In the order 1, 0, 2 above, "b" finds index 2, while "c" also stops there but differs
    // and gives nothing.
    if (after == m_labelOrder.begin() || (*all)[*(after - 1)] != label) {
        return std::nullopt;
    }
    return *(after - 1);
}

std::optional<int> SharedXData::indexOf(const TimePoint& time) const {
    const std::vector<TimePoint>* all = times();
    if (all == nullptr) {
        return std::nullopt;
    }
    const auto after = std::upper_bound(all->begin(), all->end(), time);
    if (after == all->begin() || *(after - 1) != time) {
        return std::nullopt;
    }
    return static_cast<int>(after - 1 - all->begin());
}

std::vector<int> SharedXData::convertDateToIndex(const std::vector<std::string>& dates) const {
    return indicesOf(dates, "scatter: ");
}

std::vector<int> SharedXData::convertDateToIndex(const std::vector<TimePoint>& dates) const {
    return indicesOf(dates, "scatter: ");
}

// Datapoints at 0, 10 and 30 microseconds have two steps, so the mean is 15. With fewer than two
// datapoints there is no step, and 1 stands in so that xAt can divide by it.
double SharedXData::meanSpacing() const {
    const std::vector<TimePoint>* t = times();
    if (t == nullptr || t->size() < 2) {
        return 1.0;
    }
    return static_cast<double>((t->back() - t->front()).count()) / static_cast<double>(t->size() - 1);
}

// Between datapoints it interpolates, outside them it goes on at the mean spacing. For times 0, 10
// and 30: x = 1.5 gives 10 + 0.5 * 20 = 20, x = 3 gives 30 + 15 = 45 and x = -1 gives -15.
double SharedXData::timeAt(double x) const {
    const std::vector<TimePoint>& t = *times();
    const double last = static_cast<double>(t.size() - 1);
    const auto at = [&t](std::size_t i) { return static_cast<double>(t[i].time_since_epoch().count()); };
    if (x <= 0.0 || t.size() < 2) {
        return at(0) + x * meanSpacing();
    }
    if (x >= last) {
        return at(t.size() - 1) + (x - last) * meanSpacing();
    }
    // x is below the last index here, so datapoint i + 1 exists.
    const auto i = static_cast<std::size_t>(x);
    return at(i) + (x - static_cast<double>(i)) * (at(i + 1) - at(i));
}

double SharedXData::xAt(double microseconds) const {
    const std::vector<TimePoint>& t = *times();
    const auto at = [&t](std::size_t i) { return static_cast<double>(t[i].time_since_epoch().count()); };
    if (t.size() < 2 || microseconds <= at(0)) {
        return (microseconds - at(0)) / meanSpacing();
    }
    if (microseconds >= at(t.size() - 1)) {
        return static_cast<double>(t.size() - 1) + (microseconds - at(t.size() - 1)) / meanSpacing();
    }
    const TimePoint instant{std::chrono::microseconds(static_cast<long long>(microseconds))};
    // The upper bound steps past equal times, so the two neighbours differ and the division below
    // is not by zero. For times 0, 10 and 30, the time 20 gives 1 + 10 / 20 = 1.5, undoing timeAt.
    const auto next = std::upper_bound(t.begin(), t.end(), instant);
    const auto i = static_cast<std::size_t>(next - t.begin()) - 1;
    return static_cast<double>(i) + (microseconds - at(i)) / (at(i + 1) - at(i));
}

std::pair<double, double> SharedXData::periodOf(int first, int last) const {
    const std::vector<TimePoint>& t = *times();
    const auto at = [&t](std::size_t i) { return static_cast<double>(t[i].time_since_epoch().count()); };
    const auto end = static_cast<std::size_t>(last) + 1;
    // With times 0, 10 and 30, datapoints 0 to 1 span 0 to 30; datapoint 2 has no next one and
    // spans 30 to 45.
    return {at(static_cast<std::size_t>(first)), end < t.size() ? at(end) : at(t.size() - 1) + meanSpacing()};
}

std::optional<std::pair<double, double>> SharedXData::columnsWithin(double from, double to) const {
    const std::vector<TimePoint>& t = *times();
    // Time points are whole microseconds, so rounding a bound up selects the same datapoints as
    // the fraction would; rounding down could let in one just before `from`.
    const auto instant = [](double microseconds) {
        return TimePoint{std::chrono::microseconds(static_cast<long long>(std::ceil(microseconds)))};
    };
    const auto first = std::lower_bound(t.begin(), t.end(), instant(from));
    const auto end = std::lower_bound(t.begin(), t.end(), instant(to));
    if (first >= end) {
        return std::nullopt;
    }
    // A column reaches half a step to either side of its index. For times 0, 10 and 30, the range
    // from 5 to 30 holds only datapoint 1 and gives 0.5 to 1.5.
    return std::pair{static_cast<double>(first - t.begin()) - 0.5, static_cast<double>(end - t.begin()) - 0.5};
}

int SharedXData::datapointFor(TimePoint instant, double otherSpacing) const {
    const std::vector<TimePoint>& t = *times();
    const auto at = std::lower_bound(t.begin(), t.end(), instant);
    const auto last = static_cast<int>(t.size()) - 1;
    // An exact match gives the first of equal times, where indexOf gives the last.
    if (at != t.end() && *at == instant) {
        return static_cast<int>(at - t.begin());
    }
    // Past the last datapoint the search returns the end, one beyond the valid indices, so it is
    // pulled back to the last.
    const int after = std::min(static_cast<int>(at - t.begin()), last);
    // A coarser axis: the candle that holds the instant, the one before it.
    if (meanSpacing() > otherSpacing) {
        // On hourly datapoints 09:00 and 10:00, the minute 09:30 finds 10:00 and steps back to
        // 09:00. An instant before the first datapoint would give -1 and is held at 0.
        return std::max(static_cast<int>(at - t.begin()) - 1, 0);
    }
    return after;
}

std::optional<int> SharedXData::firstAtOrAfter(const TimePoint& time) const {
    const std::vector<TimePoint>* t = times();
    if (t == nullptr) {
        return std::nullopt;
    }
    const auto at = std::lower_bound(t->begin(), t->end(), time);
    if (at == t->end()) {
        return std::nullopt;
    }
    return static_cast<int>(at - t->begin());
}

namespace {

// A zone offset at the end of a time ("+05:30", "-0800", "+02"), as ISO 8601 writes it: hours
// 00 to 23 and minutes 00 to 59. The parser takes any digits, and would move the time by them.
bool offsetInRange(const std::string& text) {
    const std::size_t time = text.find_first_of("T ");
    // A sign counts only after the time has begun: in "2024-03-04 09:30" the last hyphen belongs
    // to the date, and the text has no offset to check.
    const std::size_t sign = time == std::string::npos ? std::string::npos : text.find_last_of("+-");
    if (sign == std::string::npos || sign < time) {
        return true;
    }
    std::string digits;
    for (std::size_t i = sign + 1; i < text.size(); ++i) {
        if (text[i] != ':') {
            digits += text[i];
        }
    }
    if ((digits.size() != 2 && digits.size() != 4) ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return true;  // not an offset: the forms decide
    }
    // "+05:30" has become "0530" and passes with 5 and 30; "+24:00" and "+05:60" are refused.
    return std::stoi(digits.substr(0, 2)) <= 23 && (digits.size() == 2 || std::stoi(digits.substr(2)) <= 59);
}

}  // namespace

std::optional<TimePoint> SharedXData::parseIsoTime(const std::string& text) {
    if (!offsetInRange(text)) {
        return std::nullopt;
    }
    // The offset forms convert to UTC: 09:30-05:00 becomes 14:30. Text without seconds fails the
    // %T forms and is taken by the %R ones.
    static const char* const kForms[] = {"%FT%T%Ez", "%FT%TZ", "%FT%T", "%F %T%Ez", "%F %TZ", "%F %T", "%FT%R%Ez",
                                         "%FT%RZ",   "%FT%R",  "%F %R%Ez", "%F %RZ", "%F %R", "%F"};
    for (const char* form : kForms) {
        // Each form gets a fresh stream, since a failed attempt leaves its error state and has
        // already consumed text. The check below needs fail() before peek(), because peek() on a
        // stream already at its end sets the fail bit itself.
        std::istringstream in(text);
        TimePoint time;
        in >> date::parse(form, time);
        // The whole text, and nothing after it.
        if (!in.fail() && in.peek() == std::char_traits<char>::eof()) {
            return time;
        }
    }
    return std::nullopt;
}

}  // namespace kestrel
