// The x axis shared by the linked subplots of a cell: plain indices, string labels or
// time points, viewed in the host's vector. Time points never go backwards, so they are
// looked up in that vector by binary search; labels through an order of their indices (4
// bytes a label), made at the first look-up of a label.
#pragma once

#include "charts/axes/XTickSource.h"
#include "charts/plots/ScatterplotData.h"
#include "scene/CalendarTicks.h"
#include "config/Settings.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrel {

// Where scatter points sit on the x axis: datapoint indices, x labels or time points.
using ScatterX = std::variant<StdPtrVector<int>, std::reference_wrapper<const std::vector<std::string>>,
                              std::reference_wrapper<const std::vector<TimePoint>>>;

// The kinds of x values (DatesRef, ScatterX) by name: null when the values are of another kind.
template <class XValues>
const std::vector<std::string>* utils_labelsOf(const XValues& x) {
    const auto* held = std::get_if<std::reference_wrapper<const std::vector<std::string>>>(&x);
    return held != nullptr ? &held->get() : nullptr;
}
template <class XValues>
const std::vector<TimePoint>* utils_timePointsOf(const XValues& x) {
    const auto* held = std::get_if<std::reference_wrapper<const std::vector<TimePoint>>>(&x);
    return held != nullptr ? &held->get() : nullptr;
}

class SharedXData : public XTickSource {
public:
    enum DateType { index = 0, string = 1, timePoint = 2 };

    SharedXData() = default;
    SharedXData(const SharedXData&) = delete;
    SharedXData& operator=(const SharedXData&) = delete;

    void handleNewXDataVector(DatesRef dates);
    // The labels now are `dates` (of the same kind, as many as before or more), those from
    // `from` on new or changed.
    void updateXData(DatesRef dates, std::size_t from);
    int getDateType() const;
    // Whether the axis already holds exactly these x values.
    bool holds(const DatesRef& dates) const;
    std::size_t size() const;

    std::string getXTickLabelStr(int index) const;
    // The crosshair's label of a datapoint: its time point in the axis' zone, as precise as
    // the data ("14th Mar 2013" for daily data, "…, 09:30" or "…, 09:30:15" within a day),
    // or its label.
    std::string getSingleFormattedLabel(int index) const;
    // Time points: calendar ticks; labels and indices: round steps of datapoints.
    std::vector<AxisTick> xTicks(double xMin, double xMax, int targetTicks, int maxTicks, int dateMaxTicks) override;
    std::vector<AxisTick> xTicks(double xMin, double xMax, int targetTicks, int maxTicks) {
        return xTicks(xMin, xMax, targetTicks, maxTicks, maxTicks);
    }

    // Time points are shown in this zone (null: UTC).
    void setTimeZone(const date::time_zone* zone);
    const date::time_zone* timeZone() const { return m_zone; }
    // The zone labels are read in: the cell's, except for calendar days (every time point at
    // a UTC midnight, as daily data without a time of day is), which keep their dates in
    // every zone.
    const date::time_zone* displayZone() const { return m_calendarDays ? nullptr : m_zone; }

    // The datapoint index of a label or time point (the last of equal ones); nothing when the
    // axis has no such label.
    std::optional<int> indexOf(const std::string& label) const;
    std::optional<int> indexOf(const TimePoint& time) const;
    // On a time axis: the datapoint at `time` or the first after it (datapoint 0 for a time
    // before all); none for a time after the last.
    std::optional<int> firstAtOrAfter(const TimePoint& time) const;
    // An ISO 8601 date or time ("2024-03-04", "2024-03-04T09:30", "2024-03-04 09:30:15.25",
    // with "Z" or an offset such as "-05:00"; without one, UTC) as a time point; none for
    // text that is not one.
    static std::optional<TimePoint> parseIsoTime(const std::string& text);
    // Index of every label. Throws std::invalid_argument naming the first label that is not
    // on the axis; std::logic_error when the axis holds the other kind (callers check the
    // kind first).
    std::vector<int> convertDateToIndex(const std::vector<std::string>& dates) const;
    std::vector<int> convertDateToIndex(const std::vector<TimePoint>& dates) const;
    // The host's indices as they are; labels and time points converted (throws as above).
    ScatterIndices scatterIndices(const ScatterX& x) const;
    // The labels and the time points, when the axis holds that kind (null otherwise).
    const std::vector<std::string>* labels() const;
    const std::vector<TimePoint>* times() const;
    // On a time axis: the time at x (a datapoint index, fractions between datapoints and
    // beyond the ends at the mean spacing), and the x of a time, the inverse. Microseconds.
    double timeAt(double x) const;
    double xAt(double microseconds) const;
    // The datapoint of this axis that an instant of another axis, whose mean spacing is
    // `otherSpacing` microseconds, stands for: the one at it, else the datapoint holding it
    // when this axis is the coarser, else the first after it.
    int datapointFor(TimePoint instant, double otherSpacing) const;
    // Microseconds from the first time point to the last, over the datapoints between.
    double meanSpacing() const;
    // A coarse datapoint is a period: from its time to the next one's (the last's: a mean
    // spacing). The period of datapoints first to last, in microseconds.
    std::pair<double, double> periodOf(int first, int last) const;
    // The x span of the columns of the datapoints whose times lie in [from, to) (microseconds);
    // none when no datapoint's does.
    std::optional<std::pair<double, double>> columnsWithin(double from, double to) const;

private:
    // Indices of the keys; a missing one throws std::invalid_argument naming the key.
    template <class Key>
    std::vector<int> indicesOf(const std::vector<Key>& keys, const char* caller) const;

    std::optional<DatesRef> m_xData;
    // The labels' indices ordered by label, then index; empty until a label is looked up and
    // after the labels change.
    mutable std::vector<int> m_labelOrder;
    // Notes what the time points from `from` on hold: steps under a day, times with seconds.
    void noteTimes(std::size_t from);

    const date::time_zone* m_zone = nullptr;
    bool m_calendarDays = true;  // every time point at a UTC midnight
    bool m_intraday = false;
    bool m_seconds = false;
    CalendarTicks m_calendarTicks;
};

}  // namespace kestrel
