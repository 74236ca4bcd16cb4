// Axis lines, ticks and gridlines of one linked subplot (and of the shared x axis when it
// is the first subplot). The ticks are laid out afresh for each frame's view: the same view
// always has the same ticks, so they stay on their values and dates while the view pans.
#pragma once

#include "charts/FrameContext.h"
#include "charts/axes/AxisTickLabels.h"
#include "charts/axes/XTickSource.h"
#include "charts/shaders/ContextResources.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"
#include "charts/shaders/TickPlacedProgram.h"

#include <glm/mat4x4.hpp>

#include <string>
#include <vector>

namespace kestrel {

// Tags in the y axis' margin, of the tick labels' font: their values in axis units, and how
// far their boxes reach past their digits (pixels, above and below).
struct YAxisTags {
    std::vector<double> values;
    double pad = 0.0;
};

class AxesObject {
public:
    // The largest maxNumTicks an axis may be given.
    static constexpr int kMaxNumTicks = 50;

    // The settings belong to the linked subplot and are read live.
    AxesObject(ContextResources& resources, bool axisRight,
               const BackendAxisSettings& xSettings, const BackendAxisSettings& ySettings,
               XTickSource& xTicks, AxisTickLabels& tickLabels);
    AxesObject(const AxesObject&) = delete;
    AxesObject& operator=(const AxesObject&) = delete;

    // This frame's ticks, once per frame before drawing. `compactY`: y labels as 40K, 1.2M.
    void updateXTicks(const FrameContext& frame);
    void updateYTicks(const FrameContext& frame, bool compactY);
    // The y-axis margin, in device pixels, that holds this frame's y labels whole.
    double yAxisMarginNeeded(const FrameContext& frame) const;

    // The bottom axis line, x ticks, gridlines and labels, in the shared x-axis viewport.
    void drawXAxis(const FrameContext& frame, const glm::mat4& transform);
    // The y axis line alone (a subplot without plots has no ticks yet).
    void drawYAxisLine(const glm::mat4& transform);
    // A line along the band's bottom edge, dividing it from the band below.
    void drawDivider(const glm::mat4& transform) { drawAxisLine(transform, Axis::x); }
    // The y axis line, y ticks, gridlines and labels, in the band's y-axis viewport; no
    // label where a tag stands.
    void drawYAxis(const FrameContext& frame, const glm::mat4& transform, const YAxisTags& tagged = {});

    // The ticks of the last update, in order along the axis.
    const std::vector<AxisTick>& xTicks() const { return m_xTicks; }
    const std::vector<AxisTick>& yTicks() const { return m_yTicks; }
    // The y labels drawn this frame: those a band edge would cut, that would run into the
    // label below them, or that a tag at one of `tagged` would cover, are left empty.
    std::vector<std::string> wholeYTickLabels(const FrameContext& frame, const YAxisTags& tagged = {}) const;
    // The x labels drawn this frame: those that would run into the label before them (a
    // small window) or be cut by the window's right edge are left empty. The first one drawn
    // names the larger units (its tick's context) where that fits, and one the left edge
    // would cut moves right by `shifts` (pixels) to stand whole.
    struct XTickLabels {
        std::vector<std::string> labels;
        std::vector<float> shifts;
    };
    XTickLabels fittingXTickLabels(const FrameContext& frame) const;

private:
    enum class Axis { x, y };

    void drawAxisLine(const glm::mat4& transform, Axis axis);
    void drawTicksAndGridlines(const glm::mat4& transform, const TickPlacement& placement,
                               const BackendAxisSettings& settings);
    // Positions of the ticks in the axis' normalised coordinates, from [low, high].
    static std::vector<float> normalised(const std::vector<AxisTick>& ticks, double low, double high);
    static std::vector<std::string> labelsOf(const std::vector<AxisTick>& ticks);
    ShaderPrograms& m_programs;
    bool m_axisRight;
    const BackendAxisSettings& m_xSettings;
    const BackendAxisSettings& m_ySettings;
    XTickSource& m_xSource;
    AxisTickLabels& m_tickLabels;
    VertexArrayObject m_axesVAO;
    VertexArrayObject m_tickVAO;
    std::vector<AxisTick> m_xTicks;
    std::vector<AxisTick> m_yTicks;
};

}  // namespace kestrel
