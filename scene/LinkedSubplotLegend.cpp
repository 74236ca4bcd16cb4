// LinkedSubplot, its legend: labels that follow the plots, the note of a legend set, and the
// corner a legend away from the data stands in.
#include "scene/LinkedSubplot.h"

#include "scene/WindowViewportObject.h"
#include "config/Messages.h"

#include <limits>

namespace kestrel {

double LinkedSubplot::legendClearance(LegendPosition corner, glm::dvec2 box, const FrameContext& frame) const {
    // Above the highest datapoint in the columns it covers for a top corner, below the lowest
    // for a bottom one; in y axis units.
    const double span = box.x / frame.plotWidth * m_camera.getViewWidth();
    const double height = box.y / frame.bandHeight * (m_camera.yMax() - m_camera.yMin());
    const double last = numDatapoints() - 1.0;
    const bool onLeft = corner == LegendPosition::topLeft || corner == LegendPosition::bottomLeft;
    const double lo = onLeft ? m_camera.xMin() : m_camera.xMax() - span;
    const double hi = onLeft ? m_camera.xMin() + span : m_camera.xMax();
    // A datapoint's column reaches half a spacing either side of it.
    if (hi < -0.5 || lo > last + 0.5) {
        return std::numeric_limits<double>::max();
    }
    const auto [low, high] = m_jointPlotData.getMinMaxInViewRange(std::max(lo + 0.5, 0.0), hi + 0.5);
    const auto [axisLow, axisHigh] = m_camera.axisRange(low, high);
    const bool onTop = corner == LegendPosition::topLeft || corner == LegendPosition::topRight;
    return onTop ? m_camera.yMax() - height - axisHigh : axisLow - (m_camera.yMin() + height);
}

LegendPosition LinkedSubplot::legendCorner(const FrameContext& frame) {
    const LegendPosition asked = m_legend->settings().options.position;
    if (asked != LegendPosition::awayFromData) {
        return asked;
    }
    // The legend keeps its corner while the data stay clear of it; else it moves to the
    // corner whose box stands clearest of the data.
    const glm::dvec2 box = m_legend->footprint(frame);
    if (m_legendCorner && legendClearance(*m_legendCorner, box, frame) >= 0.0 &&
        !(m_valueLine.on && *m_legendCorner == LegendPosition::topLeft)) {
        return *m_legendCorner;
    }
    LegendPosition best = LegendPosition::topLeft;
    double bestClearance = -std::numeric_limits<double>::infinity();
    for (const LegendPosition corner : {LegendPosition::topLeft, LegendPosition::topRight, LegendPosition::bottomLeft,
                                        LegendPosition::bottomRight}) {
        // The line of values stands in the top left corner.
        if (m_valueLine.on && corner == LegendPosition::topLeft) {
            continue;
        }
        const double clearance = legendClearance(corner, box, frame);
        if (clearance > bestClearance) {
            best = corner;
            bestClearance = clearance;
        }
    }
    m_legendCorner = best;
    return best;
}

void LinkedSubplot::setLegend(const LegendLabels& labels, BackendLegendSettings settings) {
    m_legendNames.clear();
    m_labelLegendSettings.reset();
    if (const auto* explicitItems = std::get_if<std::vector<LegendItem>>(&labels)) {
        std::vector<LegendItemGlm> items;
        for (const LegendItem& item : *explicitItems) {
            items.emplace_back(item);
        }
        m_legend = std::make_unique<Legend>(m_resources, m_viewport.pixelRatio(), std::move(items),
                                            std::move(settings));
        reportLegendSize();
        return;
    }
    // Labels name the plots in order and follow them as they are hidden, restyled or removed.
    const auto& texts = std::get<std::vector<std::string>>(labels);
    const auto& plots = m_jointPlotData.plots();
    for (std::size_t i = 0; i < plots.size() && i < texts.size(); ++i) {
        m_legendNames[plots[i]->id()] = texts[i];
    }
    m_labelLegendSettings = std::move(settings);
    buildLabelLegend();
    reportLegendSize();
}

void LinkedSubplot::reportLegendSize() const {
    // Once a legend set, as hosts have long read it; rebuilds after restyles and rescales are quiet.
    utils_report(MessageKind::info, "NUM LABELS: " + std::to_string(m_legend->items().size()));
}

void LinkedSubplot::buildLabelLegend() {
    std::vector<LegendItemGlm> items;
    for (const auto& plot : m_jointPlotData.plots()) {
        const auto it = m_legendNames.find(plot->id());
        if (plot->visible() && it != m_legendNames.end()) {
            items.emplace_back(it->second, *plot);
        }
    }
    m_legend = std::make_unique<Legend>(m_resources, m_viewport.pixelRatio(), std::move(items), *m_labelLegendSettings);
}

}  // namespace kestrel
