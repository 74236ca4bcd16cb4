#include "scene/SharedXData.h"

#include "charts/axes/ValueTicks.h"

#include <date/tz.h>

#include <cstdlib>
#include <stdexcept>

namespace {

date::year_month_day civil(CalendarTicks::LocalTime t) {
    return date::year_month_day{date::floor<date::days>(t)};
}

std::string daySuffix(unsigned day) {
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

template <class Map, class Vector>
Map buildIndexMap(const Vector& values) {
    Map map;
    map.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        map[values[i]] = static_cast<int>(i);
    }
    return map;
}

template <class Map, class Key>
std::optional<int> find(const Map& map, const Key& key) {
    const auto it = map.find(key);
    return it == map.end() ? std::nullopt : std::optional<int>(it->second);
}

std::string describe(const std::string& label) { return label; }
std::string describe(const TimePoint&) { return {}; }

}  // namespace

template <class Key>
std::vector<int> SharedXData::indicesOf(const std::vector<Key>& keys, const char* before, const char* after) const {
    if (keys.empty()) {
        return {};
    }
    using Map = std::conditional_t<std::is_same_v<Key, TimePoint>, TimePointIndex, LabelIndex>;
    const Map& map = std::get<Map>(m_indexMap);  // the other kind of axis: std::bad_variant_access
    std::vector<int> indices;
    indices.reserve(keys.size());
    for (const Key& key : keys) {
        const std::optional<int> index = find(map, key);
        if (!index) {
            throw std::invalid_argument(before + describe(key) + after);
        }
        indices.push_back(*index);
    }
    return indices;
}

void SharedXData::handleNewXDataVector(DatesRef dates) {
    if (std::holds_alternative<std::reference_wrapper<const std::vector<TimePoint>>>(dates)) {
        if (getDateType() == DateType::string) {
            throw std::logic_error("Time points were given to an x axis of string labels.");
        }
        const auto& values = std::get<1>(dates).get();
        m_indexMap = buildIndexMap<TimePointIndex>(values);
        m_calendarTicks.reset();
    } else {
        if (getDateType() == DateType::timePoint) {
            throw std::logic_error("String labels were given to an x axis of time points.");
        }
        m_indexMap = buildIndexMap<LabelIndex>(std::get<0>(dates).get());
    }
    m_xData = dates;
    m_intraday = false;
    m_seconds = false;
    if (getDateType() == DateType::timePoint) {
        noteTimes(0);
    }
}

void SharedXData::updateXData(DatesRef dates, std::size_t from) {
    std::visit(
        [&](auto& map) {
            using Map = std::decay_t<decltype(map)>;
            using Label = typename Map::key_type;
            const auto& values = std::get<std::reference_wrapper<const std::vector<Label>>>(dates).get();
            for (std::size_t i = from; i < values.size(); ++i) {
                map[values[i]] = static_cast<int>(i);
            }
        },
        m_indexMap);
    m_xData = dates;
    if (getDateType() == DateType::timePoint) {
        noteTimes(from);
    }
}

void SharedXData::noteTimes(std::size_t from) {
    using namespace std::chrono;
    // Daily data allows for a clock change: 23 hours apart is still a day.
    constexpr microseconds kDaily = hours(23);
    const std::vector<TimePoint>& t = std::get<1>(*m_xData).get();
    for (std::size_t i = from; i < t.size(); ++i) {
        m_intraday = m_intraday || (i > 0 && t[i] - t[i - 1] < kDaily && t[i] > t[i - 1]);
        m_seconds = m_seconds || t[i].time_since_epoch() % minutes(1) != microseconds(0);
    }
}

bool SharedXData::holds(const DatesRef& dates) const {
    if (!m_xData || m_xData->index() != dates.index()) {
        return false;
    }
    return std::visit(
        [&](const auto& held) {
            using Values = std::decay_t<decltype(held.get())>;
            return held.get() == std::get<std::reference_wrapper<const Values>>(dates).get();
        },
        *m_xData);
}

int SharedXData::getDateType() const {
    if (!m_xData) {
        return DateType::index;
    }
    return m_xData->index() == 0 ? DateType::string : DateType::timePoint;
}

std::size_t SharedXData::size() const {
    if (!m_xData) {
        return 0;
    }
    return std::visit([](const auto& ref) { return ref.get().size(); }, *m_xData);
}

std::string SharedXData::getXTickLabelStr(int index) const {
    if (!m_xData) {
        return std::to_string(index);
    }
    const std::vector<std::string>& labels = std::get<0>(*m_xData).get();
    if (index < 0 || static_cast<std::size_t>(index) >= labels.size()) {
        return {};
    }
    return labels[index];
}

std::vector<AxisTick> SharedXData::xTicks(double xMin, double xMax, int targetTicks, int maxTicks) {
    if (getDateType() == DateType::timePoint) {
        return m_calendarTicks.ticks(std::get<1>(*m_xData).get(), m_zone, xMin, xMax, maxTicks);
    }
    const int count = static_cast<int>(getDateType() == DateType::string ? size() : 0);
    const double step =
        ValueTicks::roundStep(xMax - xMin, std::max(targetTicks - 1, 1), std::max(maxTicks - 1, 1), true);
    std::vector<AxisTick> ticks;
    for (double position : ValueTicks::multiples(xMin, xMax, step, static_cast<std::size_t>(maxTicks))) {
        const auto index = static_cast<int>(position);
        const bool labelled = index >= 0 && (getDateType() == DateType::index || index < count);
        ticks.push_back({position, labelled ? getXTickLabelStr(index) : std::string()});
    }
    return ticks;
}

void SharedXData::setTimeZone(const date::time_zone* zone) {
    m_zone = zone;
    m_calendarTicks.reset();
}

ScatterIndices SharedXData::scatterIndices(const ScatterX& x) const {
    if (const auto* indices = std::get_if<StdPtrVector<int>>(&x)) {
        return *indices;
    }
    if (const auto* labels = std::get_if<1>(&x)) {
        return convertDateToIndex(labels->get());
    }
    return convertDateToIndex(std::get<2>(x).get());
}

std::string SharedXData::getSingleFormattedLabel(int index) const {
    if (getDateType() != DateType::timePoint) {
        return getXTickLabelStr(index);
    }
    const std::vector<TimePoint>& t = std::get<1>(*m_xData).get();
    if (index < 0 || static_cast<std::size_t>(index) >= t.size()) {
        return {};
    }
    const date::local_seconds local = date::floor<std::chrono::seconds>(CalendarTicks::toLocal(m_zone, t[index]));
    const unsigned day = static_cast<unsigned>(civil(local).day());
    const char* form = !m_intraday ? "%b %Y" : (m_seconds ? "%b %Y, %H:%M:%S" : "%b %Y, %H:%M");
    return std::to_string(day) + daySuffix(day) + " " + date::format(form, local);
}

std::optional<int> SharedXData::indexOf(const std::string& label) const {
    const auto* map = std::get_if<LabelIndex>(&m_indexMap);
    return map != nullptr ? find(*map, label) : std::nullopt;
}

std::optional<int> SharedXData::indexOf(const TimePoint& time) const {
    const auto* map = std::get_if<TimePointIndex>(&m_indexMap);
    return map != nullptr ? find(*map, time) : std::nullopt;
}

std::vector<int> SharedXData::convertDateToIndex(const std::vector<std::string>& dates) const {
    return indicesOf(dates, "CRITICAL ERROR: Scatterplot date string \"", "\" not found in x-axis labels.");
}

std::vector<int> SharedXData::convertDateToIndex(const std::vector<TimePoint>& dates) const {
    return indicesOf(dates, "CRITICAL ERROR: scatterplot datetime Datetime not found in x-axis labels.", "");
}

void checkStringIsValid(const std::string& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 128) {
            throw std::runtime_error(std::string("The character ") + c + "in string " + text +
                                     " is not valid. Only basic ASCII characters (0\u2013127) are supported.");
        }
    }
}
