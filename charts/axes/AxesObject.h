// Axis lines, ticks and gridlines of one linked subplot (and of the shared x axis when it
// is the first subplot), with tick positions kept in step with the view.
#pragma once

#include "charts/FrameContext.h"
#include "charts/axes/AxisTickLabels.h"
#include "charts/axes/XTickLabelSource.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/ShaderPrograms.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"

#include <glm/mat4x4.hpp>

#include <string>
#include <vector>

struct TickRange {
    double lowest = 0.0;
    double highest = 0.0;
    double step = 0.0;
    double score = 0.0;
    int numTicks = 0;
    bool failed = true;
};

class AxesObject {
public:
    // The largest maxNumTicks an axis may be given.
    static constexpr int kMaxNumTicks = 50;
    // Ticks the vertex buffer holds: the largest maxNumTicks and the few beyond it that a
    // view shows before the spacing adapts.
    static constexpr int kMaxTicks = kMaxNumTicks + 5;

    // The settings belong to the linked subplot and are read live.
    AxesObject(ShaderPrograms& programs, bool axisRight,
               const BackendAxisSettings& xSettings, const BackendAxisSettings& ySettings,
               const XTickLabelSource& xLabels, AxisTickLabels& tickLabels);
    AxesObject(const AxesObject&) = delete;
    AxesObject& operator=(const AxesObject&) = delete;

    // Move the ticks with the view (zoom: spacing within the tick limits; pan: whole
    // spacings; a jump: afresh). Called once per frame before drawing.
    void updateXTicks(const FrameContext& frame);
    void updateYTicks(const FrameContext& frame);
    // The y-axis margin, in device pixels, that holds this frame's y labels whole.
    double yAxisMarginNeeded(const FrameContext& frame) const;

    // The bottom axis line, x ticks, gridlines and labels, in the shared x-axis viewport.
    void drawXAxis(const FrameContext& frame, const glm::mat4& transform);
    // The y axis line alone (a subplot without plots has no ticks yet).
    void drawYAxisLine(const glm::mat4& transform);
    // The y axis line, y ticks, gridlines and labels, in the band's y-axis viewport.
    void drawYAxis(const FrameContext& frame, const glm::mat4& transform);

    void initXTicks(const FrameContext& frame);
    void initYTicks(const FrameContext& frame);
    static TickRange tickFinder(double dmin, double dmax, int numTicks, int minTicks, int maxTicks);

    // Label texts of the ticks shown now, in tick order (empty for ticks without a label).
    std::vector<std::string> xTickLabels(const FrameContext& frame) const;
    std::vector<std::string> yTickLabels(const FrameContext& frame) const;
    // The y labels drawn this frame: those a band edge would cut are left empty.
    std::vector<std::string> wholeYTickLabels(const FrameContext& frame) const;
    int xTicksShown(const FrameContext& frame) const;
    int yTicksShown(const FrameContext& frame) const;

    double xTickStart() const { return m_xTickStart; }
    double xTickDelta() const { return m_xTickDelta; }
    double yTickStart() const { return m_yTickStart; }
    double yTickDelta() const { return m_yTickDelta; }

private:
    enum class Axis { x, y };

    void drawAxisLine(const glm::mat4& transform, Axis axis);
    void drawTicksAndGridlines(const glm::mat4& transform, const TickPlacement& placement,
                               const BackendAxisSettings& settings);
    static int ticksIn(double span, double delta);
    // A view that moved in one step (a reset, a large zoom or pan) leaves the tick count far
    // outside its limits; its ticks start afresh rather than walk there frame by frame.
    static bool jumped(int shown, const AxisSettings& settings);
    ShaderPrograms& m_programs;
    bool m_axisRight;
    const BackendAxisSettings& m_xSettings;
    const BackendAxisSettings& m_ySettings;
    const XTickLabelSource& m_xLabels;
    AxisTickLabels& m_tickLabels;
    BufferObject m_axesVBO;
    BufferObject m_tickVBO;
    VertexArrayObject m_axesVAO;
    VertexArrayObject m_tickVAO;
    double m_xTickStart = 0.0;
    double m_xTickDelta = 0.0;
    double m_yTickStart = 0.0;
    double m_yTickDelta = 0.0;
};
