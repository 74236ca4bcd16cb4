// LinkedSubplot, what it reads out: the popup's readouts, each plot's decimals and the pane's,
// the price step a magnet snaps to, and the line of values at the top left.
#include "scene/LinkedSubplot.h"

#include "config/Configs.h"
#include "scene/WindowViewportObject.h"
#include "charts/axes/ValueTicks.h"
#include "scene/ReadoutPrecision.h"

#include <algorithm>
#include <cmath>

namespace kestrel {

// Gives one row of pieces for each visible plot that reads out and has a value at `index`: its
// name, its compact lines and, where it has a close, the change. Plots without a value are left
// out, so a row's position is not the plot's position in plots(). An index outside the datapoints
// gives no rows.
std::vector<std::vector<LinkedSubplot::ValuePiece>> LinkedSubplot::valueLineAt(int index) const {
    std::vector<std::vector<ValuePiece>> plots;
    const int n = numDatapoints();
    if (index < 0 || index >= n) {
        return plots;
    }
    for (const auto& plot : m_jointPlotData.plots()) {
        const HoverValue value = plot->visible() && plot->readsOut() ? plot->getPlotData().getDataUnderMouse(index, 0.0, 0.0, true, index)
                                                 : std::nullopt;
        if (!value) {
            continue;
        }
        const int decimals = plotDecimals(*plot);
        const auto [upColor, downColor] = plot->legendColors();
        // Quantities in thousands and more read 2.88M; smaller ones (and signed bars) as they are.
        const auto number = [&](double v) {
            // An empty compact text, from a plot without quantities or from compactReadout itself,
            // falls back to the plot's own decimals.
            const std::string compact = plot->showsQuantities() ? ValueTicks::compactReadout(v) : std::string();
            return compact.empty() ? ValueTicks::format(v, decimals, false) : compact;
        };
        std::vector<ValuePiece> pieces{{readoutName(*plot), upColor}};
        const std::optional<double> close = plot->closeOf(*value);
        glm::vec4 color = upColor;
        std::string change;
        // A plot that gives a close must hold OhlcValues here, as std::get throws on any other
        // alternative. The open stays the reference when the datapoint before has no value or no
        // close.
        if (close) {
            // Coloured by the change from the close before (from its open, at the first).
            double previous = std::get<OhlcValues>(*value).open;
            if (const HoverValue before =
                    index > 0 ? plot->getPlotData().getDataUnderMouse(index - 1, 0.0, 0.0, true, index - 1) : std::nullopt) {
                previous = plot->closeOf(*before).value_or(previous);
            }
            const double difference = *close - previous;
            // No change at all counts as up, in colour and in sign.
            color = difference >= 0.0 ? upColor : downColor;
            change = (difference >= 0.0 ? "+" : "") + ValueTicks::format(difference, decimals, false);
            // A reference of zero leaves the percentage out, as it would divide by zero. Dividing
            // by the absolute value keeps the percentage's sign that of the difference: from -50
            // to -40 is +10 and +20%.
            if (previous != 0.0) {
                const double percent = 100.0 * difference / std::abs(previous);
                change += " (" + std::string(percent >= 0.0 ? "+" : "") + ValueTicks::format(percent, 2, false) + "%)";
            }
        }
        for (const PopupLine& line : plot->compactLines(*value)) {
            pieces.push_back({(line.label.empty() ? "" : line.label + " ") + number(line.value), color});
        }
        if (!change.empty()) {
            pieces.push_back({change, color});
        }
        plots.push_back(std::move(pieces));
    }
    return plots;
}

// The labels given to setLegend win over the plot's popup name. An empty label, or a legend of
// explicit items (which clears the labels), leaves the popup name.
std::string LinkedSubplot::readoutName(const BasePlot& plot) const {
    const auto it = m_legendNames.find(plot.id());
    return it != m_legendNames.end() && !it->second.empty() ? it->second : plot.popupName();
}

// Unrounded values, and without the checks on visibility that readouts() makes: a caller who wants
// only shown plots has to choose them first.
std::vector<PlotValue> LinkedSubplot::valuesAt(const BasePlot& plot, int index) const {
    std::vector<PlotValue> values;
    if (const HoverValue value = plot.getPlotData().getDataUnderMouse(index, 0.0, 0.0, true, index)) {
        const std::string name = readoutName(plot);
        for (const PopupLine& line : plot.popupLines(*value)) {
            values.push_back({name, line.label, line.value});
        }
    }
    return values;
}

// Counts the characters after the point and keeps the largest count, so "12.50" gives 2 and labels
// without a point give 0.
int LinkedSubplot::tickDecimals() const {
    // Those of the ticks written with decimals, not in powers of ten.
    int decimals = 0;
    for (const AxisTick& tick : m_axes.yTicks()) {
        const std::size_t point = tick.label.find('.');
        if (point != std::string::npos && tick.label.find('e') == std::string::npos) {
            decimals = std::max(decimals, static_cast<int>(tick.label.size() - point - 1));
        }
    }
    return decimals;
}

std::vector<double> LinkedSubplot::sampledValues(const BasePlot& plot) const {
    // The values of a few datapoints spread over the whole series stand for it: a frame's cost
    // stays the same at any length, and the decimals do not change as the view pans.
    constexpr int kSamples = 64;
    std::vector<double> values;
    const int n = numDatapoints();
    for (int s = 0; s < kSamples && n > 0; ++s) {
        // The first sample is datapoint 0 and the last is n - 1: for 1000 datapoints s = 1 gives
        // 15 and s = 63 gives 999. A series shorter than 64 repeats some, which does no harm, as
        // the grid depends only on maxima over the samples.
        const auto i = static_cast<int>(std::floor((n - 1.0) * s / (kSamples - 1)));
        const HoverValue value = plot.getPlotData().getDataUnderMouse(i, 0.0, 0.0, true, i);
        if (!value) {
            continue;
        }
        for (const PopupLine& line : plot.popupLines(*value)) {
            values.push_back(line.value);
        }
    }
    return values;
}

// Keeps the result by plot address, id and datapoint count, so the sampling runs again only when
// one of them changes. The id is compared too because a new plot can be allocated at a removed
// one's address. A result of no grid is kept as well.
std::optional<int> LinkedSubplot::gridOf(const BasePlot& plot) const {
    const int count = numDatapoints();
    for (const KnownGrid& known : m_knownGrids) {
        if (known.plot == &plot && known.id == plot.id() && known.count == count) {
            return known.grid;
        }
    }
    // One entry a plot: a plot removed or restyled leaves one that no longer matches.
    const std::size_t plots = m_jointPlotData.plots().size();
    // Entries for earlier counts pile up as datapoints are added. With 3 plots the list is emptied
    // once a lookup misses while it holds 7 or more.
    if (m_knownGrids.size() > 2 * plots) {
        m_knownGrids.clear();
    }
    const std::optional<int> grid = ReadoutPrecision::gridOf(sampledValues(plot));
    m_knownGrids.push_back({&plot, plot.id(), count, grid});
    return grid;
}

// A price format wins over the grid found in the values, which are then not sampled.
std::optional<int> LinkedSubplot::ownDecimals(const BasePlot& plot) const {
    if (const std::optional<int> format = ReadoutPrecision::ofFormat(plot.priceFormat())) {
        return format;
    }
    return gridOf(plot);
}

// The first visible plot with decimals of its own speaks for the pane, so the order of the plots
// matters and hiding one can change the result.
std::optional<int> LinkedSubplot::instrumentDecimals() const {
    for (const auto& plot : m_jointPlotData.plots()) {
        if (plot->visible()) {
            if (const std::optional<int> decimals = ownDecimals(*plot)) {
                return decimals;
            }
        }
    }
    return std::nullopt;
}

// The plot's price format comes first, then the decimals set for the pane, then the plot's grid
// where it is coarser. With a pane of 2 decimals, a grid of 4 reads with 2 and a grid of 0 with 0.
int LinkedSubplot::plotDecimals(const BasePlot& plot) const {
    if (const std::optional<int> format = ReadoutPrecision::ofFormat(plot.priceFormat())) {
        return *format;
    }
    const int pane = valueDecimals();
    if (m_valueDecimals) {
        return pane;
    }
    // A series computed from the instrument (an average of cents lies on a grid of 0.0005)
    // reads as the instrument does; one on a coarser grid of its own, with that grid.
    const std::optional<int> grid = gridOf(plot);
    return grid && *grid < pane ? *grid : pane;
}

int LinkedSubplot::tickFontSize() const { return m_configs.plotOptions.axisTickLabelFontSize; }

// The first visible plot with a minimum move decides. Without one the step is one unit of the
// pane's last decimal: 0.01 for 2 decimals.
double LinkedSubplot::priceStep() const {
    for (const auto& plot : m_jointPlotData.plots()) {
        if (plot->visible() && plot->priceFormat().minMove) {
            return *plot->priceFormat().minMove;
        }
    }
    return std::pow(10.0, -valueDecimals());
}

int LinkedSubplot::valueDecimals() const {
    if (m_valueDecimals) {
        return *m_valueDecimals;
    }
    if (const std::optional<int> instrument = instrumentDecimals()) {
        return *instrument;
    }
    // The axis end farther from zero gives the size, as an axis may lie mostly below zero. With
    // ticks of 1 decimal and an axis from 0 to 250, three digits are left after the whole ones, so
    // values read with 3 decimals.
    return ReadoutPrecision::offGrid(tickDecimals(), std::max(std::abs(m_camera.yMin()), std::abs(m_camera.yMax())));
}

// The order of the lines is fixed: the annotation under the pointer, one drawn line, the plot at
// `lead`, then the other plots in their own order. A `lead` past the last plot puts none first.
std::vector<PlotReadout> LinkedSubplot::readouts(double x, double y, int tickIndex, std::size_t lead,
                                                 bool nearOnly) const {
    const double tolerance = hoverTolerance(y);
    std::vector<PlotReadout> lines;
    if (m_annotations) {
        const FrameContext frame = frameContext();
        if (const std::optional<std::uint32_t> under =
                m_annotations->entryAt(frame, m_viewport.pixelRatio(), x, frame.axisY(y), barExtent())) {
            const std::string& text = m_annotations->entries()[*under].text;
            if (!text.empty()) {
                lines.push_back({text, {}, 0});
            }
        }
    }
    // Walks from the last drawn line back and stops at the first hit, so of several lines within
    // the tolerance the latest in the list is read.
    for (auto it = m_drawnLines.rbegin(); it != m_drawnLines.rend(); ++it) {
        if (HoverValue value = (*it)->getDataUnderMouse(x, y, tolerance, false, m_camera.logScale())) {
            lines.push_back({"Drawn line", {{std::string(), std::get<double>(*value)}}, valueDecimals()});
            break;
        }
    }
    const auto& plots = m_jointPlotData.plots();
    const auto add = [&](std::size_t i) {
        if (!plots[i]->visible() || !plots[i]->readsOut()) {
            return;
        }
        // `nearOnly` goes in inverted: false passes the same flag valueLineAt gives with its zero
        // tolerance.
        const HoverValue value = plots[i]->getPlotData().getDataUnderMouse(tickIndex, y, tolerance, !nearOnly, x);
        if (value) {
            lines.push_back({readoutName(*plots[i]), plots[i]->popupLines(*value), plotDecimals(*plots[i])});
        }
    };
    if (lead < plots.size()) {
        add(lead);
    }
    for (std::size_t i = 0; i < plots.size(); ++i) {
        if (i != lead) {
            add(i);
        }
    }
    return lines;
}

}  // namespace kestrel
