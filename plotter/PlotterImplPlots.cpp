// Plotter::Impl, plots and their handles: the funnel every kind enters by, live data by
// position and by handle, and what a handle does to its plot.
#include "plotter/PlotterImpl.h"

#include "config/ArgumentChecks.h"
#include "plotter/SeriesChecks.h"
#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/PlotWrapperWidget.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace kestrel {

// Plots enter through a maker callback that runs only after the target linked subplot has passed
// its checks, and each gets a shared PlotRecord, keyed by the plot's id, behind the handle
// returned. Handle calls carry that id to locate(), which searches the cells for the plot, makes
// its GL context current and returns a slot for that one call. New data, by position or by handle,
// ends in updatePlots(), which refuses before it writes to a plot. The records in m_plotRecords
// must stay in step with the plots: plots() and removePlot() look them up with at(), which throws
// for a missing id.
Plot Plotter::Impl::addPlot(const PlotEntry& entry, const PlotMaker& make) {
    RenderManager& cell = activeRenderManager();
    int index = 0;
    if (entry.overlay) {
        utils_checkSeriesLength(entry.size);
        index = utils_checkSubplotIndex(entry.linkedSubplotIdx, static_cast<int>(cell.numLinkedSubplots()),
                                        SubplotIndexWording::plotting);
    } else {
        index = utils_checkSeriesPlot(cell, entry.size, entry.dates, entry.linkedSubplotIdx);
    }
    LinkedSubplot& subplot = cell.linkedSubplot(static_cast<std::size_t>(index));
    // Adding an indicator sets this test aside, as does an overlay. It stands before make(), so a
    // refused series leaves no plot half built.
    if (!entry.overlay && !m_addingIndicator && holdsIndicatorsOfElsewhere(subplot)) {
        throw std::invalid_argument(fmt::format("Linked subplot {} holds indicators of a plot in another; a series of "
                                                "the host's there could not grow with them.",
                                                index));
    }
    std::unique_ptr<BasePlot> plot = make(cell.resources(), subplot);
    // Id, kind and name are read now because the unique_ptr is empty once it has been moved into
    // the subplot.
    const std::uint64_t id = plot->id();
    const PlotKind kind = plot->kind();
    std::string name = plot->givenName();
    subplot.addPlot(std::move(plot), entry.dates);
    m_resetByStart = false;
    auto record = std::make_shared<PlotRecord>(id, kind, std::move(name), *this, m_host);
    // The map and the handle share one record, so the handle can still be told that its plot ended
    // after the map has let go.
    m_plotRecords.emplace(id, record);
    return PlotRecord::handle(std::move(record));
}

std::vector<Plot> Plotter::Impl::plots(int linkedSubplotIdx) {
    std::vector<Plot> handles;
    // Handles come in the order the linked subplot holds its plots, and they share the records
    // already kept rather than making new ones.
    for (const auto& plot : targetSubplot(linkedSubplotIdx).plots().plots()) {
        handles.push_back(PlotRecord::handle(m_plotRecords.at(plot->id())));
    }
    return handles;
}

// Each record is told why it ended before the map drops it, since handles outside may keep it
// alive. The indicator links go too, because they name plots by id. The plots themselves are not
// touched here.
void Plotter::Impl::endPlotRecords(PlotRecord::State why) {
    for (auto& [id, record] : m_plotRecords) {
        record->end(why);
    }
    m_plotRecords.clear();
    m_indicators.clear();
}

// The slot keeps a position, not a pointer to the plot, so a plot removed ahead of it would make
// the slot name another one. Use a slot at once and locate again after a removal.
BasePlot& Plotter::Impl::PlotSlot::plot() const { return *subplot->plots().plots()[plotIndex]; }

// A linear search over every cell and linked subplot that stops at the first match, so ids must be
// unique across the whole Plotter. The cell's GL context is left current even for plain queries
// such as plotVisible().
Plotter::Impl::PlotSlot Plotter::Impl::locate(std::uint64_t id) {
    for (const auto& [key, cell] : m_cells) {
        RenderManager& manager = *cell->glWidget()->renderManager();
        for (std::size_t s = 0; s < manager.numLinkedSubplots(); ++s) {
            LinkedSubplot& subplot = manager.linkedSubplot(s);
            if (const std::optional<std::size_t> index = subplot.plotIndexOf(id)) {
                cell->glWidget()->makeGlCurrent();
                return {key, cell, &subplot, static_cast<int>(s), *index};
            }
        }
    }
    // A logic_error and not an invalid_argument: a live record without a plot means the records
    // and the subplots have drifted apart, which no argument of the caller explains.
    throw std::logic_error("A live plot handle names no plot of its Plotter.");
}

void Plotter::Impl::updateSeries(const std::vector<std::vector<SeriesArray>>& plots, std::size_t size,
                                 std::size_t changedFrom, const Dates& dates, int linkedSubplotIdx) {
    LinkedSubplot& subplot = targetSubplot(linkedSubplotIdx);
    updatePlots(subplot, plots, size, changedFrom, dates);
    activeCell().glWidget()->update();
}

// Turns the update of one plot into an update of its whole linked subplot, so that updatePlots()
// applies the same checks to both. With host plots A and B, updating B passes A's current arrays
// and B's new ones, in the subplot's order.
void Plotter::Impl::updatePlot(std::uint64_t id, const std::vector<SeriesArray>& arrays, std::size_t size,
                               std::size_t changedFrom, const Dates& dates) {
    if (indicatorDrawing(id) != nullptr) {
        throw std::invalid_argument("Plot::update: an indicator is computed from its source; update the source.");
    }
    const PlotSlot slot = locate(id);
    const auto& existing = slot.subplot->plots().plots();
    const auto held = static_cast<std::size_t>(slot.subplot->numDatapoints());
    // The other plots keep what they draw: their own arrays, at the size they hold; the
    // indicators' are computed.
    std::vector<std::vector<SeriesArray>> all;
    for (std::size_t p = 0; p < existing.size(); ++p) {
        if (indicatorDrawing(existing[p]->id()) != nullptr) {
            continue;
        }
        all.emplace_back();
        if (p == slot.plotIndex) {
            all.back() = arrays;
            continue;
        }
        // Values go first and the colour index last, the order in which updatePlots() takes them
        // apart again.
        for (const float* values : existing[p]->currentArrays()) {
            all.back().emplace_back(values);
        }
        if (existing[p]->takesColorIndex()) {
            all.back().emplace_back(existing[p]->currentColorIndex());
        }
        // The other plot has arrays of exactly the held length: at 100 datapoints, a size of 101
        // would have it read past their end. A plot that takes no series arrays does not stand in
        // the way.
        if (existing[p]->seriesArrays() > 0 && size != held) {
            throw std::invalid_argument(fmt::format(
                "Plot::update: the plot shares its linked subplot with other plots of {} datapoints, so it cannot "
                "hold {}; updateSeries grows them together.",
                held, size));
        }
    }
    updatePlots(*slot.subplot, all, size, changedFrom, dates);
    slot.cell->glWidget()->update();
}

// The replacement is complete before the old plot is swapped out, so a throw from restyled()
// leaves plot and record as they were. The record is renamed but not keyed anew, so the restyled
// plot must keep its id for later calls to find it.
void Plotter::Impl::restylePlot(PlotRecord& record, const PlotSettings& settings) {
    const PlotSlot slot = locate(record.id());
    RenderManager& manager = *slot.cell->glWidget()->renderManager();
    std::unique_ptr<BasePlot> restyled = slot.plot().restyled(manager.resources(), settings);
    std::string name = restyled->givenName();
    slot.subplot->replacePlot(slot.plotIndex, std::move(restyled));
    record.rename(std::move(name));
    slot.cell->glWidget()->update();
}

PlotSettings Plotter::Impl::plotSettings(std::uint64_t id) { return locate(id).plot().settings(); }

void Plotter::Impl::setPlotVisible(std::uint64_t id, bool visible) {
    const PlotSlot slot = locate(id);
    slot.subplot->setPlotVisible(slot.plotIndex, visible);
    slot.cell->glWidget()->update();
}

bool Plotter::Impl::plotVisible(std::uint64_t id) { return locate(id).plot().visible(); }

void Plotter::Impl::removePlot(PlotRecord& record) {
    // Keeps the record alive through the erase below, even if the map held the last other
    // reference to what the parameter refers to.
    const std::shared_ptr<PlotRecord> kept = m_plotRecords.at(record.id());
    const std::uint64_t id = record.id();
    // An indicator goes with its source, its volume or its first line, and the pane it made with it.
    const std::vector<LinkedSubplot*> panes = removeIndicatorsOf(id);
    // Located only after the indicators are gone: removing them from the same linked subplot can
    // shift this plot's position.
    const PlotSlot slot = locate(id);
    // A plot that is itself one line of an indicator also leaves the link's list, so that the link
    // does not go on naming a plot that no longer exists.
    if (IndicatorLink* link = indicatorDrawing(id)) {
        auto& drawn = link->drawn();
        drawn.erase(std::remove_if(drawn.begin(), drawn.end(), [id](const auto& d) { return d.plot == id; }), drawn.end());
    }
    slot.subplot->removePlot(slot.plotIndex);
    record.end(PlotRecord::State::removed);
    m_plotRecords.erase(id);
    // Comes after the plot's own removal, which may be what empties a pane. From here on only the
    // slot's cell is used, since its subplot may be gone.
    removeEmptyPanes(panes);
    slot.cell->glWidget()->update();
}

int Plotter::Impl::plotLinkedSubplot(std::uint64_t id) { return locate(id).subplotIndex; }

std::pair<int, int> Plotter::Impl::plotCell(std::uint64_t id) {
    const SubKey key = locate(id).key;
    return {key.row, key.col};
}

std::size_t Plotter::Impl::plotSize(std::uint64_t id) {
    return static_cast<std::size_t>(locate(id).plot().getPlotData().m_numDatapoints);
}

std::vector<const float*> Plotter::Impl::plotArrays(std::uint64_t id) { return locate(id).plot().currentArrays(); }

bool Plotter::Impl::plotHasColorIndex(std::uint64_t id) { return locate(id).plot().takesColorIndex(); }

std::vector<PlotValue> Plotter::Impl::plotValuesAt(std::uint64_t id, int index) {
    const PlotSlot slot = locate(id);
    // The range is that of the linked subplot: with 100 datapoints, 0 to 99 are accepted.
    utils_checkRange("index", index, 0, slot.subplot->numDatapoints() - 1);
    return slot.subplot->valuesAt(slot.plot(), index);
}

// Works in phases: match the given arrays to the host's plots, check everything, compute the
// indicators, then write colour indices, series and indicator panes. Keep new checks ahead of
// computeIndicators(), or a refusal could leave the indicators ahead of the plots.
void Plotter::Impl::updatePlots(LinkedSubplot& subplot, const std::vector<std::vector<SeriesArray>>& plots,
                                std::size_t size, std::size_t changedFrom, const Dates& dates) {
    if (!subplot.hasPlots()) {
        throw std::invalid_argument("The linked subplot has no plots to update.");
    }
    const auto& existing = subplot.plots().plots();
    // The host gives the arrays of its own plots; the indicators' are computed.
    std::vector<bool> computed(existing.size(), false);
    for (std::size_t p = 0; p < existing.size(); ++p) {
        computed[p] = indicatorDrawing(existing[p]->id()) != nullptr;
    }
    const auto hostPlots = static_cast<std::size_t>(std::count(computed.begin(), computed.end(), false));
    if (plots.size() != hostPlots) {
        throw std::invalid_argument(fmt::format("updateSeries was given the arrays of {} plots, but the linked "
                                                "subplot has {}.",
                                                plots.size(), hostPlots));
    }
    utils_checkSeriesLength(size);
    const auto held = static_cast<std::size_t>(subplot.numDatapoints());
    if (size < held) {
        throw std::invalid_argument(
            fmt::format("A series cannot shrink: the linked subplot holds {} datapoints, not {}.", held, size));
    }
    // Equal to held is allowed and means a pure append: from 100 to 105 datapoints with
    // changedFrom 100, only the five new ones are read as changed. Beyond held there would be a
    // gap of unreported points. With the check above, changedFrom <= held <= size.
    if (changedFrom > held) {
        throw std::invalid_argument(fmt::format(
            "changedFrom {} lies past the {} datapoints the linked subplot held.", changedFrom, held));
    }
    // Each plot's value arrays, then its colour index if it was made with one.
    std::vector<std::vector<const float*>> values(existing.size());
    std::vector<const std::uint8_t*> colorIndices(existing.size(), nullptr);
    // Counts the sets of arrays used so far, while p counts all plots. For host, indicator, host,
    // plots[0] goes to position 0 and plots[1] to position 2, and the messages below name position
    // 2.
    std::size_t given = 0;
    for (std::size_t p = 0; p < existing.size(); ++p) {
        if (computed[p]) {
            continue;
        }
        const std::vector<SeriesArray>& arrays = plots[given++];
        const std::size_t takes = existing[p]->seriesArrays();
        const bool indexed = existing[p]->takesColorIndex();
        // A plot of four value arrays with a colour index needs five entries. This check is also
        // what makes the reads of arrays[a] and arrays[takes] below stay in bounds.
        if (arrays.size() != takes + (indexed ? 1 : 0)) {
            throw std::invalid_argument(fmt::format("Plot {} takes {} arrays{}, not {}.", p, takes,
                                                    indexed ? " and its colour index" : "", arrays.size()));
        }
        for (std::size_t a = 0; a < takes; ++a) {
            if (arrays[a].colorIndex != nullptr) {
                throw std::invalid_argument(fmt::format("Array {} of plot {} is a colour index, not values.", a, p));
            }
            utils_checkSeriesPointer(fmt::format("Array {} of plot {}", a, p).c_str(), arrays[a].values, size);
            values[p].push_back(arrays[a].values);
        }
        if (indexed) {
            colorIndices[p] = arrays[takes].colorIndex;
            if (colorIndices[p] == nullptr) {
                throw std::invalid_argument(fmt::format("The last array of plot {} must be its colour index.", p));
            }
            existing[p]->checkColorIndex(colorIndices[p], size, changedFrom);
        }
        existing[p]->checkUpdate(values[p], size, changedFrom);
    }
    const int dateType = subplot.xData().getDateType();
    // Labels may be left out when the axis is a plain index or the size stays the same, since the
    // labels already held then still cover each datapoint.
    if (dates) {
        utils_checkDates(*dates, size, changedFrom);
        utils_checkDatesKind(subplot.xData(), *dates);
    } else if (dateType != SharedXData::index && size != held) {
        throw std::invalid_argument(fmt::format(
            "The x axis has labels: updateSeries must be given the labels of all {} datapoints.", size));
    }

    // An indicator of a plot elsewhere draws what it holds, which must reach the new size:
    // checked before anything is computed, so that a refusal leaves every plot as it was.
    const auto elsewhere = [&](const IndicatorLink& link) {
        // True when neither the source nor the volume, if there is one, lies in this linked
        // subplot.
        return !subplot.plotIndexOf(link.source()) && !(link.volume() && subplot.plotIndexOf(*link.volume()));
    };
    for (std::size_t p = 0; p < existing.size(); ++p) {
        const IndicatorLink* link = computed[p] ? indicatorDrawing(existing[p]->id()) : nullptr;
        // This update brings such an indicator no new source data, so its output stays as long as
        // it is: 100 values serve a size of 100 but not 101.
        if (link != nullptr && elsewhere(*link) && link->computer().output(0).size() < size) {
            throw std::invalid_argument(fmt::format("Plot {} of the linked subplot is an indicator of a plot elsewhere; "
                                                    "it cannot grow to {} datapoints with this one.",
                                                    p, size));
        }
    }
    checkIndicatorPanesGrow(subplot, size);
    const std::vector<IndicatorLink*> indicators = computeIndicators(subplot, values, colorIndices, size, changedFrom);
    for (std::size_t p = 0; p < existing.size(); ++p) {
        // Only indicators whose entry is still empty after computeIndicators() are filled here,
        // from the outputs their link holds.
        if (!computed[p] || !values[p].empty()) {
            continue;
        }
        IndicatorLink& link = *indicatorDrawing(existing[p]->id());
        for (const IndicatorLink::Drawn& d : link.drawn()) {
            // One link can draw several plots, so the entry for this plot is picked by id.
            if (d.plot == existing[p]->id()) {
                const std::vector<SeriesArray> arrays = link.arraysOf(d);
                // Stops at the value arrays; a colour index, if the line is coloured by sign, is
                // the last entry and is taken separately below.
                for (std::size_t a = 0; a < existing[p]->seriesArrays(); ++a) {
                    values[p].push_back(arrays[a].values);
                }
                colorIndices[p] = d.coloredBySign ? arrays.back().colorIndex : nullptr;
            }
        }
    }
    // Writing to the plots begins here, behind all the refusals above. A null entry marks a plot
    // without a colour index.
    for (std::size_t p = 0; p < existing.size(); ++p) {
        if (colorIndices[p] != nullptr) {
            existing[p]->updateColorIndex(colorIndices[p], size);
        }
    }
    subplot.updateSeries(values, size, changedFrom, dates);
    // The indicators' other panes follow last, once this linked subplot holds the new size.
    updateIndicatorPanes(indicators, subplot, changedFrom, dates);
}

}  // namespace kestrel
