// Plotter::Impl, indicators: plots the library computes from a plot of the host's, added in
// its pane or one made for them, computed again from the first changed datapoint when the
// source (or its volume) changes, and removed with it.
#include "plotter/PlotterImpl.h"

#include "plotter/PlotMakers.h"
#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/PlotWrapperWidget.h"

#include <date/tz.h>
#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace kestrel {

namespace {

// Computes indicator series from a source plot and keeps them in step with it through the list
// m_indicators. Adding one validates the request, computes all datapoints, makes a plot for each
// drawn part and then stores the link that owns the computed arrays. On an update
// computeIndicators recomputes the links that read from the changed subplot and fills in their
// plots there; updateIndicatorPanes takes the links it returns and refreshes the other panes.
// Removal takes a link out of the list before its plots, and removeEmptyPanes can then drop the
// panes left without plots. An indicator may be the source of another, which is why the order of
// m_indicators matters.
constexpr double kPaneHeight = 0.22;

LineSettings lineOf(std::vector<float> color, double width, std::string name) {
    LineSettings line;
    line.color = std::move(color);
    line.width = width;
    line.name = std::move(name);
    return line;
}

}  // namespace

// Finds the link that draws a plot by searching the list. Null means that no stored indicator
// draws it, which the callers here take as a plot of the host's. The pointer is not owning and
// ends with the link's removal.
IndicatorLink* Plotter::Impl::indicatorDrawing(std::uint64_t plot) {
    for (const auto& link : m_indicators) {
        if (link->draws(plot)) {
            return link.get();
        }
    }
    return nullptr;
}

// Makes its checks on the source, the volume and the pane before it changes any state. The handles
// come back with the main line first, if there is one.
std::vector<Plot> Plotter::Impl::addIndicator(std::uint64_t source, const IndicatorSettings& given, int pane,
                                              std::optional<std::uint64_t> volume) {
    const IndicatorSettings settings = IndicatorComputer::resolved(given);
    // Both ids are tested before locate is asked for them.
    if (m_plotRecords.count(source) == 0 || (volume && m_plotRecords.count(*volume) == 0)) {
        throw std::invalid_argument("indicator: the source and the volume must be live plots of this Plotter.");
    }
    const PlotSlot from = locate(source);
    const PlotKind kind = from.plot().kind();
    const bool candles = kind == PlotKind::candlestick;
    if (!candles && from.plot().seriesArrays() != 1) {
        throw std::invalid_argument("indicator: the source must be a candle plot or a plot of one series (a line, "
                                    "bars, an area or a baseline).");
    }
    if (IndicatorComputer::needsCandles(settings.kind) && !candles) {
        throw std::invalid_argument(fmt::format("indicator: {} is computed from candles.", IndicatorLink::nameOf(settings.kind)));
    }
    if (IndicatorComputer::needsVolume(settings.kind)) {
        if (!volume) {
            throw std::invalid_argument(fmt::format("indicator: {} needs a volume plot.", IndicatorLink::nameOf(settings.kind)));
        }
        const PlotSlot v = locate(*volume);
        // The volume may sit in another linked subplot, but its cell must be the source's. It must
        // also be a single series, as inputsOf reads its first array alone.
        if (!(v.key == from.key) || v.plot().seriesArrays() != 1) {
            throw std::invalid_argument("indicator: the volume must be a plot of one series in the source's cell.");
        }
    }
    // Counted before a pane is added, so it is also the index a new pane will get: with panes 0
    // and 1 present, the new one is 2.
    const int paneCount = static_cast<int>(from.cell->glWidget()->renderManager()->numLinkedSubplots());
    // The default is replaced by a definite choice first, so the checks below have one case fewer
    // to handle.
    if (pane == kDefaultPane) {
        pane = IndicatorLink::ownPaneByDefault(settings.kind) ? kNewPane : kSamePane;
    }
    if (pane != kSamePane && pane != kNewPane && (pane < 0 || pane >= paneCount)) {
        throw std::invalid_argument(fmt::format(
            "indicator: pane must be kSamePane, kNewPane or a linked subplot from 0 to {}, not {}.", paneCount - 1, pane));
    }

    // The source's own pane is exempt, because its plots are updated together with the source.
    if (pane >= 0 && pane != from.subplotIndex &&
        holdsSeriesOfTheHost(from.cell->glWidget()->renderManager()->linkedSubplot(static_cast<std::size_t>(pane)))) {
        throw std::invalid_argument(fmt::format("indicator: linked subplot {} holds series of the host's, which could "
                                                "not grow with the indicator; use kSamePane, kNewPane or a pane of "
                                                "indicators.",
                                                pane));
    }
    // Added in the source's cell, which is active meanwhile.
    const SubKey active = m_activeSubKey;
    m_activeSubKey = from.key;
    // A destructor restores the active cell, so it comes back on a throw as well as on a normal
    // return.
    struct Restore {
        SubKey& key;
        SubKey value;
        ~Restore() { key = value; }
    } restore{m_activeSubKey, active};

    m_addingIndicator = true;
    // Resets the flag on every way out. Being declared after the other guard it is destroyed
    // first, so the flag drops before the active cell changes back.
    struct Added {
        bool& adding;
        ~Added() { adding = false; }
    } added{m_addingIndicator};
    auto link = std::make_unique<IndicatorLink>(settings, source, volume);
    IndicatorLink& made = *link;
    const std::size_t size = static_cast<std::size_t>(from.subplot->numDatapoints());
    made.computer().compute(inputsOf(made), size, 0);
    made.drawn() = IndicatorLink::layoutOf(settings.kind);
    std::vector<IndicatorLink::Drawn>& drawn = made.drawn();
    const std::string name = IndicatorLink::nameOf(settings.kind);
    const PriceFormat format = IndicatorLink::formatOf(settings.kind);
    const std::vector<float> second{1.0f, 0.55f, 0.1f, 1.0f};
    // The order is compute, grow, arraysOf, as in computeIndicators; the plots below are made from
    // the arrays that result.
    made.grow(size, 0);

    int index = pane == kSamePane ? from.subplotIndex : pane;
    if (pane == kNewPane) {
        addLinkedSubplot(kPaneHeight);
        index = paneCount;
        // Recorded just for a pane made for this indicator. removeIndicatorsOf reports this pane,
        // so a pane that was there before is not offered for removal.
        made.setPane(&activeRenderManager().linkedSubplot(static_cast<std::size_t>(index)));
    }
    std::vector<Plot> handles;
    bool firstLine = true;
    for (IndicatorLink::Drawn& d : drawn) {
        const std::vector<SeriesArray> arrays = made.arraysOf(d);
        const SeriesView first(arrays[0].values, size);
        PlotMaker make;
        // The shape of the part picks the plot: two outputs become a filled band, one coloured by
        // sign becomes a histogram, anything else a line.
        if (d.outputs.size() == 2) {
            FillSettings fill;
            // The band reuses the line's red, green and blue with an alpha of 0.12. With fewer
            // than three components the fill keeps its default colours.
            if (settings.color.size() >= 3) {
                const std::vector<float> band{settings.color[0], settings.color[1], settings.color[2], 0.12f};
                fill.firstAboveColor = fill.firstBelowColor = band;
            }
            fill.firstName = "Upper";
            fill.secondName = "Lower";
            fill.name = name + " bands";
            make = utils_fillMaker(first, SeriesView(arrays[1].values, size), fill);
        } else if (d.coloredBySign) {
            BarSettings bars;
            // The colour index array chooses between these two entries for each datapoint.
            bars.palette = {{0.15f, 0.65f, 0.55f, 0.8f}, {0.95f, 0.3f, 0.3f, 0.8f}};
            bars.name = name + " histogram";
            bars.priceFormat = format;
            make = utils_barMaker(first, bars, ColorIndex{arrays[1].colorIndex, size});
        } else {
            // The first line gets the colour from the settings and the indicator's plain name;
            // later ones get the fixed second colour and the suffix.
            LineSettings line = lineOf(firstLine ? settings.color : second, settings.width,
                                       firstLine ? name : name + " signal");
            line.priceFormat = format;
            make = utils_lineMaker(first, line);
        }
        Plot plot = addPlot({size, {}, index}, make);
        d.plot = plot.id();
        // The first plain line becomes the main plot and goes to the front, even after a band:
        // handles holding the band become line, band. Guides hang on this plot, and removing it
        // ends the whole indicator.
        if (!d.coloredBySign && d.outputs.size() == 1 && firstLine) {
            made.setMainPlot(plot.id());
            firstLine = false;
            handles.insert(handles.begin(), plot);
        } else {
            handles.push_back(plot);
        }
    }
    LinkedSubplot& drawnIn = activeRenderManager().linkedSubplot(static_cast<std::size_t>(index));
    for (double guide : IndicatorLink::guidesOf(settings.kind)) {
        drawnIn.addGuide(made.mainPlot(), guide);
        made.setGuidePane(&drawnIn);
    }
    if (const auto range = IndicatorLink::fixedRangeOf(settings.kind)) {
        // Relies on the source's cell still being the active one, since the index counts that
        // cell's linked subplots.
        setYLimits(range->first, range->second, index);
    }
    // Appended last, so an indicator computed from another stands after it in the list.
    // computeIndicators walks the list in this order and needs it.
    m_indicators.push_back(std::move(link));
    return handles;
}

// True when the pane draws part of an indicator whose source is in another pane. The test is
// whether plotIndexOf returns a value, so a plot at index 0 counts as found.
bool Plotter::Impl::holdsIndicatorsOfElsewhere(const LinkedSubplot& pane) {
    for (const auto& link : m_indicators) {
        const bool drawnHere = std::any_of(link->drawn().begin(), link->drawn().end(),
                                           [&pane](const IndicatorLink::Drawn& d) { return pane.plotIndexOf(d.plot); });
        if (drawnHere && !pane.plotIndexOf(link->source())) {
            return true;
        }
    }
    return false;
}

bool Plotter::Impl::holdsSeriesOfTheHost(const LinkedSubplot& pane) {
    for (const auto& plot : pane.plots().plots()) {
        // A plot without series arrays does not count, as it has no data that would have to grow.
        if (plot->seriesArrays() > 0 && indicatorDrawing(plot->id()) == nullptr) {
            return true;
        }
    }
    return false;
}

// Throws if an update of this subplot to the given size would need host series in another pane to
// grow. It looks at links by their source and not by their volume.
void Plotter::Impl::checkIndicatorPanesGrow(const LinkedSubplot& updated, std::size_t size) {
    for (const auto& link : m_indicators) {
        if (!updated.plotIndexOf(link->source())) {
            continue;
        }
        for (const IndicatorLink::Drawn& d : link->drawn()) {
            const PlotSlot slot = locate(d.plot);
            // Growth alone is refused: for a pane of 100 datapoints with host series, an update to
            // 120 throws, while one to 100 passes.
            if (slot.subplot != &updated && holdsSeriesOfTheHost(*slot.subplot) &&
                size > static_cast<std::size_t>(slot.subplot->numDatapoints())) {
                throw std::invalid_argument(fmt::format("Linked subplot {} holds series of the host's beside an "
                                                        "indicator of this one; they cannot grow with it.",
                                                        slot.subplotIndex));
            }
        }
    }
}

// Collects the arrays an indicator is computed from. The two optional arguments belong together:
// when a subplot is given as updating, the new arrays must be given too, one entry for each of its
// plots.
IndicatorInputs Plotter::Impl::inputsOf(IndicatorLink& link, const LinkedSubplot* updating,
                                        const std::vector<std::vector<const float*>>* updated) {
    // The arrays being given, else an indicator's own (an indicator of an indicator), else
    // what the plot draws.
    const auto arraysOf = [&](std::uint64_t id) {
        const PlotSlot slot = locate(id);
        // An empty entry means that the plot has no new arrays yet, so the search goes on to the
        // stored ones.
        if (updating != nullptr && slot.subplot == updating && !(*updated)[slot.plotIndex].empty()) {
            return (*updated)[slot.plotIndex];
        }
        if (IndicatorLink* of = indicatorDrawing(id)) {
            for (const IndicatorLink::Drawn& d : of->drawn()) {
                if (d.plot == id) {
                    std::vector<const float*> values;
                    for (const SeriesArray& array : of->arraysOf(d)) {
                        // An array that carries just a colour index has no values and is left out,
                        // so a histogram counts as one series.
                        if (array.values != nullptr) {
                            values.push_back(array.values);
                        }
                    }
                    return values;
                }
            }
        }
        return slot.plot().currentArrays();
    };
    const std::vector<const float*> source = arraysOf(link.source());
    IndicatorInputs in;
    // Four arrays are read as open, high, low and close, in that order; otherwise the first array
    // is the line.
    if (source.size() == 4) {
        in.open = source[0], in.high = source[1], in.low = source[2], in.close = source[3];
    } else {
        in.line = source[0];
    }
    if (link.volume()) {
        in.volume = arraysOf(*link.volume())[0];
    }
    const SharedXData& x = locate(link.source()).subplot->xData();
    if (const std::vector<TimePoint>* times = x.times()) {
        const date::time_zone* zone = x.timeZone();
        // Holds plain pointers to the axis's times and zone, so the inputs must be used while the
        // axis still has them. On an axis without times sessionOf stays empty.
        in.sessionOf = [times, zone](std::size_t i) -> std::int64_t {
            const TimePoint t = (*times)[i];
            const auto local = zone != nullptr ? zone->to_local(t).time_since_epoch() : t.time_since_epoch();
            // Numbers the session by its local day: 02:00 UTC in a zone five hours behind is 21:00
            // of the day before and gets that day's number. Flooring keeps times before the epoch
            // in their own day, where truncation would put one hour before it into day 0.
            return std::chrono::floor<date::days>(local).count();
        };
    }
    return in;
}

// Ends the indicators that have this plot as source, volume or main plot. Losing another drawn
// part, such as a band, does not end the indicator. Returns the panes that were made for the
// removed ones, in the form removeEmptyPanes takes.
std::vector<LinkedSubplot*> Plotter::Impl::removeIndicatorsOf(std::uint64_t plot) {
    std::vector<LinkedSubplot*> panes;
    for (std::size_t i = 0; i < m_indicators.size();) {
        IndicatorLink& link = *m_indicators[i];
        if (link.source() != plot && link.volume() != plot && link.mainPlot() != plot) {
            ++i;
            continue;
        }
        // Taken out of the list before its plots go, so a nested removal does not find it again,
        // and kept alive in a local so that its arrays outlast those plots.
        std::unique_ptr<IndicatorLink> gone = std::move(m_indicators[i]);
        m_indicators.erase(m_indicators.begin() + static_cast<std::ptrdiff_t>(i));
        if (gone->pane() != nullptr) {
            panes.push_back(gone->pane());
        }
        // Searches the live panes for the guide pane by address and does not follow the stored
        // pointer, since that pane may already be gone.
        forEachPane([&gone](LinkedSubplot& pane) {
            if (&pane == gone->guidePane()) {
                pane.removeGuides(gone->mainPlot());
            }
        });
        for (const IndicatorLink::Drawn& d : gone->drawn()) {
            // Skips the plot this call is about, which is left to the caller, and those that an
            // earlier removal has already taken.
            if (d.plot != plot && m_plotRecords.count(d.plot) != 0) {
                removePlot(*m_plotRecords.at(d.plot));
            }
        }
        // Indices may have shifted by more than one, so the scan starts over. It still ends, as
        // each restart follows the removal of a link.
        i = 0;  // removals may have ended others
    }
    return panes;
}

void Plotter::Impl::forEachPane(const std::function<void(LinkedSubplot&)>& visit) {
    for (const auto& [key, cell] : m_cells) {
        RenderManager& manager = *cell->glWidget()->renderManager();
        for (std::size_t s = 0; s < manager.numLinkedSubplots(); ++s) {
            visit(manager.linkedSubplot(s));
        }
    }
}

// The given pointers are compared and not followed, so one that is stale or listed twice does no
// harm.
void Plotter::Impl::removeEmptyPanes(const std::vector<LinkedSubplot*>& panes) {
    for (const auto& [key, cell] : m_cells) {
        RenderManager& manager = *cell->glWidget()->renderManager();
        // Runs from the last subplot down to 1: with three it visits 2 and 1 and leaves 0, the
        // cell's first one. Going backwards keeps the indices still to be visited valid after a
        // removal.
        for (std::size_t s = manager.numLinkedSubplots(); s-- > 1;) {
            LinkedSubplot& subplot = manager.linkedSubplot(s);
            // A pane made for an indicator stays if it has come to hold another plot.
            if (std::find(panes.begin(), panes.end(), &subplot) != panes.end() && subplot.plots().plots().empty()) {
                // The cell's own context must be current before the subplot and its GL objects go.
                cell->glWidget()->makeGlCurrent();
                manager.removeLinkedSubplot(s);
            }
        }
    }
}

// Recomputes the links whose source or volume lies in this subplot, and writes the results for
// plots drawn here into values and colorIndices. Both vectors must have one element for each plot
// of the subplot, in its order.
std::vector<IndicatorLink*> Plotter::Impl::computeIndicators(LinkedSubplot& subplot,
                                                             std::vector<std::vector<const float*>>& values,
                                                             std::vector<const std::uint8_t*>& colorIndices,
                                                             std::size_t size, std::size_t changedFrom) {
    std::vector<IndicatorLink*> computed;
    const auto& existing = subplot.plots().plots();
    // The datapoints a plot will hold: this update's, or what its linked subplot holds.
    const auto sizeOf = [&](std::uint64_t plot) {
        return subplot.plotIndexOf(plot) ? size : static_cast<std::size_t>(locate(plot).subplot->numDatapoints());
    };
    for (const auto& link : m_indicators) {
        const bool source = subplot.plotIndexOf(link->source()).has_value();
        const bool volume = link->volume() && subplot.plotIndexOf(*link->volume()).has_value();
        if (!source && !volume) {
            continue;
        }
        const std::size_t sourceSize = sizeOf(link->source());
        // Source and volume can differ in length for a while: a source growing to 120 with its
        // volume still at 100 in another pane is computed for 120 datapoints, 100 of them
        // available.
        const std::size_t available = link->volume() ? std::min(sourceSize, sizeOf(*link->volume())) : sourceSize;
        // Reads values as filled so far, so a link computed from another indicator sees the new
        // results written for it earlier in this loop.
        link->computer().compute(inputsOf(*link, &subplot, &values), sourceSize, changedFrom, available);
        link->grow(sourceSize, changedFrom);
        for (const IndicatorLink::Drawn& d : link->drawn()) {
            if (const std::optional<std::size_t> p = subplot.plotIndexOf(d.plot)) {
                const std::vector<SeriesArray> arrays = link->arraysOf(d);
                values[*p].clear();
                // Copies as many arrays as the plot has series; a histogram's colour index array
                // comes after them and goes into colorIndices.
                for (std::size_t a = 0; a < existing[*p]->seriesArrays(); ++a) {
                    values[*p].push_back(arrays[a].values);
                }
                colorIndices[*p] = d.coloredBySign ? arrays.back().colorIndex : nullptr;
            }
        }
        computed.push_back(link.get());
    }
    return computed;
}

// Carries the new results into panes other than the updated one, for example an indicator's own
// pane below its source.
void Plotter::Impl::updateIndicatorPanes(const std::vector<IndicatorLink*>& computed, const LinkedSubplot& updated,
                                         std::size_t changedFrom, const Dates& dates) {
    // Each pane once, with the datapoints its indicator now holds.
    std::vector<std::pair<LinkedSubplot*, std::size_t>> panes;
    for (IndicatorLink* link : computed) {
        for (const IndicatorLink::Drawn& d : link->drawn()) {
            LinkedSubplot* pane = locate(d.plot).subplot;
            const bool listed = std::any_of(panes.begin(), panes.end(), [pane](const auto& p) { return p.first == pane; });
            if (pane != &updated && !listed) {
                // The length of the link's first output; if several computed links draw in the
                // pane, the first one met sets it.
                panes.emplace_back(pane, link->computer().output(0).size());
            }
        }
    }
    for (const auto& [pane, size] : panes) {
        // The host's plots there keep what they draw.
        std::vector<std::vector<SeriesArray>> hosts;
        for (const auto& plot : pane->plots().plots()) {
            // Plots that belong to an indicator are left out, so the list has entries for the
            // host's plots alone, in the pane's order.
            if (indicatorDrawing(plot->id()) == nullptr) {
                std::vector<SeriesArray> arrays(plot->currentArrays().begin(), plot->currentArrays().end());
                if (plot->takesColorIndex()) {
                    arrays.emplace_back(plot->currentColorIndex());
                }
                hosts.push_back(std::move(arrays));
            }
        }
        // The pane is not made shorter, and the update starts no later than its present end. A
        // pane of 100 datapoints with size 120 and a change from 110 is updated from 100, or
        // datapoints 100 to 109 would be missed.
        updatePlots(*pane, hosts, std::max(size, static_cast<std::size_t>(pane->numDatapoints())),
                    std::min(changedFrom, static_cast<std::size_t>(pane->numDatapoints())), dates);
    }
}

}  // namespace kestrel
