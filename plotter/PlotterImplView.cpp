// Plotter::Impl, view and navigation: x limits and views, the crosshair from code, and linked cells
// following each other.
#include "plotter/PlotterImpl.h"

#include "config/ColorUtils.h"
#include "config/ArgumentChecks.h"
#include "plotter/SeriesChecks.h"
#include "plotter/SettingsChecks.h"
#include "plotter/DrawnLinesFile.h"
#include "plotter/PngExport.h"
#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/EglContext.h"
#include "widgets/PlotWrapperWidget.h"
#include "config/FixedMessages.h"
#include "config/Messages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWindow>
#include <QtGlobal>

#include <date/tz.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <stdexcept>

namespace kestrel {

// Keeps linked cells in step: groups name the cells that share a crosshair or an x view, and a
// change in one cell is carried to the others by followCrosshair and followView. Positions are
// column numbers, with a candle reaching half a column to each side of its index. Between two
// cells with time axes they are translated through time, otherwise the column number itself is
// used. Limits, views and crosshairs set from code are first resolved to a datapoint index against
// the active cell's first linked subplot, which must have plots, and setXView and setCrosshair
// then pass the result on to the linked cells.
void Plotter::Impl::linkCells(const std::vector<std::pair<int, int>>& cells, LinkSettings settings) {
    std::vector<SubKey> keys;
    for (const auto& [row, col] : cells) {
        if (m_cells.find({row, col}) == m_cells.end()) {
            throw std::invalid_argument("linkCells: there is no cell at row " + std::to_string(row) + ", column " +
                                        std::to_string(col) + ".");
        }
        if (std::find(keys.begin(), keys.end(), SubKey{row, col}) != keys.end()) {
            throw std::invalid_argument("linkCells: the cell at row " + std::to_string(row) + ", column " +
                                        std::to_string(col) + " is named twice.");
        }
        keys.push_back({row, col});
    }
    // Each cell in one group: out of the one it was in.
    for (LinkGroup& group : m_linkGroups) {
        // Reached only once the whole list has passed, so a refused call leaves the groups as they
        // were.
        const auto named = [&](const SubKey& k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); };
        group.cells.erase(std::remove_if(group.cells.begin(), group.cells.end(), named), group.cells.end());
    }
    // A group needs two cells to link anything. With A, B and C linked, linking C and D leaves A
    // and B together and adds a group of C and D; taking B out as well would drop the remainder.
    m_linkGroups.erase(std::remove_if(m_linkGroups.begin(), m_linkGroups.end(),
                                      [](const LinkGroup& group) { return group.cells.size() < 2; }),
                       m_linkGroups.end());
    // A list of one cell therefore unlinks it: it has left its old group above and joins no new
    // one.
    if (keys.size() >= 2) {
        m_linkGroups.push_back({keys, settings});
    }
}

// Finds the cells that follow the given one. The pointer to member picks which setting the group
// must share, so one search serves both crosshair and x view. The cell itself is left out, as are
// keys with no cell in m_cells and cells whose first linked subplot has no plots.
std::vector<PlotWrapperWidget*> Plotter::Impl::linkedTo(SubKey cell, bool LinkSettings::*shares) const {
    std::vector<PlotWrapperWidget*> others;
    for (const LinkGroup& group : m_linkGroups) {
        if (!(group.settings.*shares) || std::find(group.cells.begin(), group.cells.end(), cell) == group.cells.end()) {
            continue;
        }
        for (const SubKey& key : group.cells) {
            const auto it = m_cells.find(key);
            if (!(key == cell) && it != m_cells.end() &&
                it->second->glWidget()->renderManager()->linkedSubplot(0).hasPlots()) {
                others.push_back(it->second);
            }
        }
    }
    return others;
}

// Gives the linked cells a crosshair at the source's datapoint, or takes it away when no index is
// given. The index counts the source's datapoints and is translated for each follower.
void Plotter::Impl::followCrosshair(SubKey cell, std::optional<int> index) {
    const std::vector<PlotWrapperWidget*> others = linkedTo(cell, &LinkSettings::crosshair);
    if (others.empty()) {
        return;
    }
    const LinkedSubplot& source = m_cells.at(cell)->glWidget()->renderManager()->linkedSubplot(0);
    const std::vector<TimePoint>* times = source.xData().times();
    for (PlotWrapperWidget* other : others) {
        CentralOpenGlWidget& widget = *other->glWidget();
        if (!index) {
            // Only a crosshair that came through a link is removed; one the follower was given by
            // its own setCrosshair stays.
            if (widget.codeCrosshair() && widget.codeCrosshair()->linked) {
                widget.setCodeCrosshair(std::nullopt);
            }
            continue;
        }
        const LinkedSubplot& target = widget.renderManager()->linkedSubplot(0);
        const int last = target.numDatapoints() - 1;
        // Without times on both sides the same index is used, held to the follower's range: index
        // 120 in a cell of 100 datapoints lands on 99.
        int at = std::clamp(*index, 0, last);
        if (times != nullptr && target.xData().times() != nullptr && !times->empty()) {
            const auto i = static_cast<std::size_t>(std::clamp(*index, 0, static_cast<int>(times->size()) - 1));
            // With times on both sides the source datapoint's time decides, so cells of different
            // spacing meet at the same moment. The source's mean spacing goes along with the time.
            at = target.xData().datapointFor((*times)[i], source.xData().meanSpacing());
        }
        const Camera& camera = target.camera();
        // The height comes from the follower's own camera, as its y range need not resemble the
        // source's. The last member marks the crosshair as linked, which is what the removal above
        // tests.
        widget.setCodeCrosshair(CodeCrosshair{
            0, static_cast<double>(at), camera.getYValueUnderMouse(0.5), true});
    }
}

// Shows in the linked cells the span from..to, given in the source's columns. Followers are moved
// through followXView, the call setXView also uses for a view that must not be told back to the
// callback.
void Plotter::Impl::followView(SubKey cell, double from, double to) {
    const std::vector<PlotWrapperWidget*> others = linkedTo(cell, &LinkSettings::xView);
    if (others.empty()) {
        return;
    }
    const LinkedSubplot& sourceSubplot = m_cells.at(cell)->glWidget()->renderManager()->linkedSubplot(0);
    const SharedXData& source = sourceSubplot.xData();
    for (PlotWrapperWidget* other : others) {
        CentralOpenGlWidget& widget = *other->glWidget();
        const SharedXData& target = widget.renderManager()->linkedSubplot(0).xData();
        if (source.times() != nullptr && target.times() != nullptr) {
            // The same span of time. A coarser cell's candles whole in view are periods: the
            // finer one shows what they hold, from the first's start to the last's end.
            const auto [first, last] = RenderManager::wholeColumns(from, to, sourceSubplot.numDatapoints());
            std::optional<std::pair<double, double>> held;
            // Only for a coarser source with at least one candle whole in view. If the follower
            // has no columns within those periods, held stays empty and the plain mapping of both
            // ends below is used.
            if (source.meanSpacing() > target.meanSpacing() && first <= last) {
                const auto [start, end] = source.periodOf(first, last);
                held = target.columnsWithin(start, end);
            }
            if (held) {
                widget.followXView(held->first, held->second);
                continue;
            }
            // Each end goes from source column to time to follower column, so the result may lie
            // outside the follower's datapoints.
            const double start = target.xAt(source.timeAt(from));
            const double end = target.xAt(source.timeAt(to));
            // A span this cell holds no datapoint of would show an empty pane: it stays.
            const int count = widget.renderManager()->linkedSubplot(0).numDatapoints();
            // Datapoints 0 to count - 1 cover the columns from -0.5 to count - 0.5. With 100
            // datapoints a span starting at 99.5 still touches the last one, while one starting at
            // 100 is skipped.
            if (end >= -0.5 && start <= count - 0.5) {
                widget.followXView(start, end);
            }
        } else {
            widget.followXView(from, to);
        }
    }
}

// Turns a limit into a datapoint index: an empty one gives the fallback, an int is range-checked,
// a string is tried as a label and then as a time, and a time point is searched for. What cannot
// be resolved throws, with the text in what opening the message.
int Plotter::Impl::limitIndex(const XLimit& limit, const LinkedSubplot& first, int fallback, const char* what) {
    const std::string named = what;
    if (!limit) {
        return fallback;
    }
    const int last = first.numDatapoints() - 1;
    if (const int* index = std::get_if<int>(&*limit)) {
        if (*index < 0 || *index > last) {
            throw std::invalid_argument(named + " " + std::to_string(*index) +
                                        " is outside the datapoints of the plot (0 to " + std::to_string(last) + ").");
        }
        return *index;
    }
    const SharedXData& x = first.xData();
    std::optional<TimePoint> time;
    if (const auto* label = std::get_if<std::string>(&*limit)) {
        // Labels come first, so a label that also reads as a date is found as written.
        if (const std::optional<int> index = x.indexOf(*label)) {
            return *index;
        }
        // On a time axis, a date or time as written (ISO 8601).
        time = x.times() != nullptr ? SharedXData::parseIsoTime(*label) : std::nullopt;
        if (!time) {
            throw std::invalid_argument(named + " " + utils_quoted(*label) +
                                        (x.times() != nullptr ? " is not a date or time (ISO 8601: 2024-03-04, "
                                                                "2024-03-04T09:30)."
                                                              : " is not a label of the x axis."));
        }
    } else {
        time = std::get<TimePoint>(*limit);
    }
    // Only a limit given as a time point can fail here: without a time axis, a string that is no
    // label has been refused above.
    if (x.times() == nullptr) {
        throw std::invalid_argument(named + " is a time point, but the x axis has no time points.");
    }
    // Its datapoint, or the first after it.
    if (const std::optional<int> index = x.firstAtOrAfter(*time)) {
        return *index;
    }
    throw std::invalid_argument(named + " " + date::format("%F %T", *time) +
                                " UTC lies after the last datapoint of the x axis.");
}

void Plotter::Impl::setXLimits(const XLimit& min, const XLimit& max) {
    RenderManager& renderManager = activeRenderManager();
    const LinkedSubplot& first = renderManager.linkedSubplot(0);
    if (!first.hasPlots()) {
        throw std::runtime_error("Cannot set x limits before a plot is added: the x axis has no datapoints yet.");
    }
    const int low = limitIndex(min, first, 0);
    const int high = limitIndex(max, first, first.numDatapoints() - 1);
    // Equal limits are refused too, so a plot with a single datapoint cannot be limited: both ends
    // would be 0.
    if (low >= high) {
        throw std::invalid_argument("The x limits must be in order: the min (datapoint " + std::to_string(low) +
                                    ") must come before the max (datapoint " + std::to_string(high) + ").");
    }
    // setXView holds later views to these limits. A max left out is stored as infinity, not as
    // today's last index, so the right end stays open when datapoints are added.
    renderManager.view().xLimits = {static_cast<double>(low),
                                    max ? static_cast<double>(high) : std::numeric_limits<double>::infinity()};
    // The candles at both limits stand whole.
    for (const auto& subplot : renderManager.linkedSubplots()) {
        subplot->setXView(static_cast<double>(low) - 0.5, static_cast<double>(high) + 0.5);
    }
}

// Used for a view's end and for the crosshair. Only a time point gets this leniency: a date
// written as a string goes to limitIndex and is refused when it lies after the last datapoint.
int Plotter::Impl::viewIndex(const XLimit& at, const LinkedSubplot& first, int fallback) {
    // A view may reach past the newest datapoint: it ends there.
    if (at && std::holds_alternative<TimePoint>(*at) && first.xData().times() != nullptr &&
        !first.xData().firstAtOrAfter(std::get<TimePoint>(*at))) {
        return first.numDatapoints() - 1;
    }
    return limitIndex(at, first, fallback);
}

// Shows the datapoints from..to in the active cell, then in the cells linked to it. Unlike
// setXLimits it stores no limits and accepts a single datapoint: 7 to 7 shows the columns 6.5 to
// 7.5.
void Plotter::Impl::setXView(const XLimit& from, const XLimit& to) {
    RenderManager& renderManager = activeRenderManager();
    const LinkedSubplot& first = renderManager.linkedSubplot(0);
    if (!first.hasPlots()) {
        throw std::runtime_error("Cannot set the x view before a plot is added: the x axis has no datapoints yet.");
    }
    // It may end past the newest datapoint, but a view that starts there would show nothing.
    const int low = limitIndex(from, first, 0, "The x view's first");
    const int high = viewIndex(to, first, first.numDatapoints() - 1);
    if (low > high) {
        throw std::invalid_argument("The x view must be in order: its first datapoint (" + std::to_string(low) +
                                    ") must not come after its last (" + std::to_string(high) + ").");
    }
    // Within the x limits, if any: the candles at both ends whole.
    const auto limits = renderManager.view().xLimits.value_or(
        std::pair{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()});
    // With limits 10 and 50, a view of 0 to 20 becomes 9.5 to 20.5. Infinite limits change
    // nothing.
    const double lo = std::max(static_cast<double>(low) - 0.5, limits.first - 0.5);
    const double hi = std::min(static_cast<double>(high) + 0.5, limits.second + 0.5);
    if (m_inViewCallback) {
        // Set by the view callback: shown, but not told back to it.
        activeCell().glWidget()->followXView(lo, std::max(hi, lo + 1.0));
    } else {
        for (const auto& subplot : renderManager.linkedSubplots()) {
            // The end is kept at least one column after the start: with the same limits, a view of
            // 0 to 5 gives 9.5 and 5.5, and the end is raised to 10.5.
            subplot->setXView(lo, std::max(hi, lo + 1.0));
        }
    }
    followView(m_activeSubKey, lo, std::max(hi, lo + 1.0));
    activeCell().glWidget()->update();
}

XView Plotter::Impl::xView() { return activeCell().glWidget()->xView(); }

// The datapoint is resolved against the first linked subplot, whose x axis stands for the cell,
// while y belongs to the subplot the index names.
void Plotter::Impl::setCrosshair(const XLimit& x, double y, int linkedSubplotIdx) {
    RenderManager& renderManager = activeRenderManager();
    const int idx = utils_checkSubplotIndex(linkedSubplotIdx, static_cast<int>(renderManager.numLinkedSubplots()));
    const LinkedSubplot& first = renderManager.linkedSubplot(0);
    if (!first.hasPlots()) {
        throw std::runtime_error("Cannot set the crosshair before a plot is added: the x axis has no datapoints yet.");
    }
    // Checked here because viewIndex would answer an empty x with its fallback and quietly place
    // the crosshair on datapoint 0.
    if (!x) {
        throw std::invalid_argument("The crosshair needs a datapoint: give an index, an x label or a time point.");
    }
    utils_checkRange("The crosshair's value", y, -3.0e38, 3.0e38);
    const int index = viewIndex(x, first, 0);
    activeCell().glWidget()->setCodeCrosshair(CodeCrosshair{idx, static_cast<double>(index), y});
    // Only the index is passed on: followers choose their own height, so y stays with this cell.
    followCrosshair(m_activeSubKey, index);
}

// Removes this cell's crosshair whether it was set here or came through a link; linked cells lose
// only one that came through a link.
void Plotter::Impl::clearCrosshair() {
    activeCell().glWidget()->setCodeCrosshair(std::nullopt);
    followCrosshair(m_activeSubKey, std::nullopt);
}

}  // namespace kestrel
