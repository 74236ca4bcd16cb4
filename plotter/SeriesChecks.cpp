/*
 * Refuses series, dates and scatter positions that a plot could not hold, by throwing before the
 * caller changes anything. utils_checkSeriesPlot is the widest check: it runs the length, subplot
 * index and date checks in turn, then compares the result with what the cell already shows. The
 * smaller checks stand alone too, and utils_checkDates takes a starting point so that an extended
 * series need not be read again from its beginning. Nothing here alters a series or an axis;
 * beyond throwing, the one effect is a reported warning when dates are about to be replaced.
 */
#include "plotter/SeriesChecks.h"

#include "config/ArgumentChecks.h"
#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "config/FixedMessages.h"
#include "config/Messages.h"
#include "config/Utf8Text.h"

#include <date/date.h>
#include <fmt/format.h>

#include <algorithm>
#include <execution>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>

namespace kestrel {

// A null pointer with size 0 passes, since an empty vector may well return null from data().
void utils_checkSeriesPointer(const char* name, const void* data, std::size_t size) {
    if (data == nullptr && size != 0) {
        throw std::invalid_argument(fmt::format("{} is a null pointer, but {} datapoints were given.", name, size));
    }
}

// Null data with size 0 means that no colour index was given. Null data with a matching size, say
// 5 for 5 datapoints, gets past the length comparison and is refused by the pointer check at the
// end.
void utils_checkColorIndex(const ColorIndex& colorIndex, std::size_t size) {
    if (colorIndex.data == nullptr && colorIndex.size == 0) {
        return;
    }
    if (colorIndex.size != size) {
        throw std::invalid_argument(
            fmt::format("The colour index holds {} values for {} datapoints.", colorIndex.size, size));
    }
    utils_checkSeriesPointer("The colour index", colorIndex.data, size);
}

// The comparison is made in size_t, before anything narrows the size to int: 2147483647 passes,
// 2147483648 is refused.
void utils_checkSeriesLength(std::size_t size) {
    if (size > static_cast<std::size_t>(kMaxDatapoints)) {
        throw std::invalid_argument("A series of " + std::to_string(size) + " datapoints is longer than the " +
                                    std::to_string(kMaxDatapoints) + " a plot can hold.");
    }
}

// changedFrom is the index of the first new date and must not be greater than size, as iterators
// are advanced by it. 0 checks them all.
void utils_checkDates(const DatesRef& dates, std::size_t size, std::size_t changedFrom) {
    const std::size_t numDates = std::visit([](const auto& ref) { return ref.get().size(); }, dates);
    if (numDates != size) {
        throw std::invalid_argument(fixed_messages::datesSize(numDates, size));
    }
    // Null when the dates are time points. A label is refused at its first invalid byte, and the
    // message gives both the datapoint and the byte's offset.
    if (const std::vector<std::string>* labels = utils_labelsOf(dates)) {
        for (std::size_t i = changedFrom; i < labels->size(); ++i) {
            if (const std::optional<std::size_t> at = utils_invalidUtf8At((*labels)[i])) {
                throw std::invalid_argument("The label of datapoint " + std::to_string(i) + ": " +
                                            fixed_messages::invalidUtf8(*at));
            }
        }
    }
    const std::vector<TimePoint>* given = utils_timePointsOf(dates);
    if (given == nullptr) {
        return;
    }
    // The ones before changedFrom were checked when they came.
    const std::vector<TimePoint>& times = *given;
    // Starts one before the first new time point, so that the step from the last old one to it is
    // compared as well: changedFrom 3 starts at index 2. With 0 there is no earlier one to start
    // from.
    const auto from = times.begin() + static_cast<std::ptrdiff_t>(changedFrom == 0 ? 0 : changedFrom - 1);
    // A long axis is read in chunks at once on the task pool's threads.
    const auto back = std::is_sorted_until(std::execution::par_unseq, from, times.end());
    if (back != times.end()) {
        const auto i = static_cast<std::size_t>(back - times.begin());
        throw std::invalid_argument(fmt::format("Time points must not go backwards: datapoint {} ({}) comes before "
                                                "datapoint {} ({}).",
                                                i, date::format("%F %T", times[i]), i - 1,
                                                date::format("%F %T", times[i - 1])));
    }
    // Ascending, so the ends of the new ones tell: calendars, labels and conversions hold
    // years 1 to 9999.
    static const TimePoint kFirst = date::sys_days{date::year{1} / 1 / 1};
    // An exclusive bound: the last microsecond of year 9999 passes, the first of year 10000 does
    // not.
    static const TimePoint kPastLast = date::sys_days{date::year{10000} / 1 / 1};
    const auto first = times.begin() + static_cast<std::ptrdiff_t>(changedFrom);
    // Two looks are enough because the order is already proven. If the first new time is before
    // year 1, it is the one reported; otherwise a binary search finds the first at or past year
    // 10000. With nothing new, first is the end and so is the result. Moving this ahead of the
    // order check would make the search unreliable.
    const auto outside = first != times.end() && *first < kFirst ? first
                                                                   : std::lower_bound(first, times.end(), kPastLast);
    if (outside != times.end()) {
        throw std::invalid_argument(fmt::format("The time point of datapoint {} lies outside years 1 to 9999 ({} "
                                                "microseconds since 1970).",
                                                outside - times.begin(), outside->time_since_epoch().count()));
    }
}

// An axis that still counts by index passes both tests, so it can take either kind.
void utils_checkDatesKind(const SharedXData& xData, const DatesRef& dates) {
    const bool givenStrings = utils_labelsOf(dates) != nullptr;
    if (givenStrings && xData.getDateType() == SharedXData::timePoint) {
        throw std::invalid_argument(
            fixed_messages::kLabelsAfterTimePoints);
    }
    if (!givenStrings && xData.getDateType() == SharedXData::string) {
        throw std::invalid_argument(
            fixed_messages::kTimePointsAfterLabels);
    }
}

namespace {

// Where the axis' x values and `dates` (as many, of the same kind) first differ, both shown.
std::optional<std::string> firstDifference(const SharedXData& xData, const DatesRef& dates) {
    // Both sides must have the same length, so reaching the end of held means that they are equal,
    // and otherwise at.second can be read too. show turns a value into text for the message.
    const auto differing = [](const auto& held, const auto& given, auto show) -> std::optional<std::string> {
        const auto at = std::mismatch(held.begin(), held.end(), given.begin(), given.end());
        if (at.first == held.end()) {
            return std::nullopt;
        }
        return fmt::format("datapoint {}: the axis has {}, these dates {}", at.first - held.begin(), show(*at.first),
                           show(*at.second));
    };
    // The axis' labels or times are dereferenced without a test, which is why utils_checkDatesKind
    // has to run first and the axis must already have dates.
    if (const auto* labels = utils_labelsOf(dates)) {
        return differing(*xData.labels(), *labels, [](const std::string& label) { return utils_quoted(label); });
    }
    return differing(*xData.times(), *utils_timePointsOf(dates),
                     [](const TimePoint& time) { return date::format("%F %T", time); });
}

}  // namespace

// The order matters: the size is known to fit an int before anything is compared with it, and the
// dates are known to be as many as the datapoints before they are set against the axis. Without
// dates, only the size and the subplot index are checked.
int utils_checkSeriesPlot(const RenderManager& cell, std::size_t size, const DatesView& dates,
                          int linkedSubplotIdx) {
    // Views on an empty series would have nothing to read.
    if (size == 0) {
        throw std::invalid_argument("Cannot plot an empty series: at least one datapoint is required.");
    }
    utils_checkSeriesLength(size);
    const int index = utils_checkSubplotIndex(linkedSubplotIdx, static_cast<int>(cell.numLinkedSubplots()),
                                              SubplotIndexWording::plotting);
    if (dates) {
        utils_checkDates(*dates, size, 0);
    }
    bool plotted = false;
    // The subplots of a cell share one length, so the first that has plots speaks for all of them.
    for (const auto& subplot : cell.linkedSubplots()) {
        if (subplot->hasPlots()) {
            const int existing = subplot->numDatapoints();
            if (static_cast<std::size_t>(existing) != size) {
                throw std::invalid_argument(
                    fixed_messages::seriesSize(size, static_cast<std::size_t>(existing)));
            }
            plotted = true;
            break;
        }
    }
    const SharedXData& xData = cell.xData();
    // Dates the axis already holds need neither a comparison nor a warning.
    if (dates && !xData.holds(*dates)) {
        utils_checkDatesKind(xData, *dates);
        // Re-dating every plot of the cell is asked for, never done in passing.
        if (plotted && xData.getDateType() != SharedXData::index && !dates.replacesAxisDates()) {
            if (const std::optional<std::string> where = firstDifference(xData, *dates)) {
                throw std::invalid_argument("These dates differ from the x axis' dates at " + *where +
                                            ". Plot with the axis' dates, or let them replace the axis' dates.");
            }
        }
        // A report and not a refusal: the call goes on and returns the index.
        if (xData.getDateType() != SharedXData::index) {
            utils_report(MessageKind::warning, std::string("Warning: ") +
                                                   (utils_labelsOf(*dates) != nullptr ? "string" : "timepoint") +
                                                   " dates already exist on the plot. Dates will be updated.");
        }
    }
    return index;
}

// The subplot must have a plot before its axis kind and datapoint count mean anything, so that is
// asked first.
void utils_checkScatterX(const LinkedSubplot& subplot, const ScatterX& x, std::size_t ySize) {
    if (!subplot.hasPlots()) {
        throw std::runtime_error(fixed_messages::kScatterFirst);
    }
    const int dateType = subplot.xData().getDateType();
    // Labels need a label axis and time points a time axis, while integer indices are accepted on
    // every kind of axis.
    if (utils_labelsOf(x) != nullptr && dateType != SharedXData::string) {
        throw std::runtime_error(
            fixed_messages::xDataKind(dateType == SharedXData::index ? "an index" : "timepoint", "string"));
    }
    if (utils_timePointsOf(x) != nullptr && dateType != SharedXData::timePoint) {
        throw std::runtime_error(
            fixed_messages::xDataKind(dateType == SharedXData::index ? "an index" : "string", "timepoint"));
    }
    // The index form is a pointer with a size member; the other forms are references to
    // containers, reached through get().
    const std::size_t xSize = std::visit(
        [](const auto& v) -> std::size_t {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, StdPtrVector<int>>) {
                return v.size;
            } else {
                return v.get().size();
            }
        },
        x);
    // Surplus y values are accepted: 5 y for 3 x passes, 3 y for 5 x does not.
    if (ySize < xSize) {
        throw std::invalid_argument("Scatter has " + std::to_string(xSize) + " x values but only " +
                                    std::to_string(ySize) + " y values.");
    }
    // Only indices are held against the range here; whether a label or a time point matches a
    // datapoint is not looked up. With 100 datapoints, 0 to 99 pass, while -1 and 100 are refused.
    if (const auto* indices = std::get_if<StdPtrVector<int>>(&x)) {
        const int numDatapoints = subplot.numDatapoints();
        for (std::uint64_t j = 0; j < indices->size; ++j) {
            const int index = indices->data[j];
            if (index < 0 || index >= numDatapoints) {
                throw std::invalid_argument("Scatter x index " + std::to_string(index) +
                                            " is outside the datapoints of the subplot (0 to " +
                                            std::to_string(numDatapoints - 1) + ").");
            }
        }
    }
}

}  // namespace kestrel
