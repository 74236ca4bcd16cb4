// A straight line the user drew on a linked subplot, held in data coordinates (datapoint
// index, value) so it stays on the data as the view pans and zooms.
#pragma once

#include "charts/FrameContext.h"
#include "charts/plots/BasePlotData.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/ShaderPrograms.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"
#include "charts/shaders/DrawLineProgram.h"

#include <array>

namespace kestrel {

class DrawLine {
public:
    // Both ends start at (x, y).
    DrawLine(ShaderPrograms& programs, double x, double y,
             BackendDrawLineSettings settings);
    // A line as the record says; a dashed price line is drawn by its tag (PriceTags), not here.
    DrawLine(ShaderPrograms& programs, const DrawnLine& line, BackendDrawLineSettings settings, bool dashed = false);

    // Moves the end point.
    void handleMouseMove(double x, double y);
    void draw(const FrameContext& frame);
    // The line's value at x when x lies strictly between its ends (anywhere for a price
    // line) and, unless `alwaysReturn`, y is within `tolerance`
    // of it; on a log scale the line is straight in log10 of the values.
    HoverValue getDataUnderMouse(double x, double y, double tolerance, bool alwaysReturn, bool log = false) const;

    std::array<double, 4> points() const { return m_points; }
    DrawnLine record() const { return {m_kind, m_points[0], m_points[1], m_points[2], m_points[3], m_label}; }
    const glm::vec4& color() const { return m_settings.color; }
    double width() const { return m_settings.options.linewidth; }
    bool dashed() const { return m_dashed; }

private:
    const DrawLineProgram& m_program;
    BackendDrawLineSettings m_settings;
    DrawnLineKind m_kind = DrawnLineKind::trend;
    std::string m_label;
    bool m_dashed = false;
    std::array<double, 4> m_points;  // start x, start y, end x, end y
    VertexArrayObject m_vao;
    BufferObject m_buffer;
};

}  // namespace kestrel
