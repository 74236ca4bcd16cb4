// Date ticks of a time-point x axis: one on the first datapoint of each calendar unit in
// view (years, quarters, months, weeks, days, hours, minutes, seconds) in the axis' time
// zone. Gaps in the data are skipped, since x is the datapoint index.
#pragma once

#include "charts/axes/XTickSource.h"
#include "config/Settings.h"

#include <date/date.h>

#include <optional>
#include <utility>
#include <vector>

namespace date {
class time_zone;
}

namespace kestrel {

class CalendarTicks {
public:
    using LocalTime = date::local_time<std::chrono::microseconds>;

    // The wall-clock time of `t` in `zone` (null: UTC).
    static LocalTime toLocal(const date::time_zone* zone, TimePoint t);

    // `times` ascending; `zone` null for UTC. The unit is the one giving the most ticks up to
    // `maxTicks`; the unit of the last call is kept while it still fits and a finer one
    // would leave little room, so a pan never makes the ticks jump between two layouts. The
    // series' first datapoint is a tick more when in view; a view's first tick names the
    // larger units too (the year).
    std::vector<AxisTick> ticks(const std::vector<TimePoint>& times, const date::time_zone* zone, double xMin,
                                double xMax, int maxTicks);
    // The next call chooses afresh (the data or the zone changed).
    void reset() { m_unit.reset(); }

private:
    std::optional<std::size_t> m_unit;
    std::pair<double, double> m_lastView;  // xMin and width of the last call
};

}  // namespace kestrel
