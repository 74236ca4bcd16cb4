#include "charts/plots/DrawLine.h"

#include "charts/shaders/ScopedEnable.h"
#include "charts/shaders/DrawLineProgram.h"

#include <algorithm>
#include <cmath>

namespace kestrel {

DrawLine::DrawLine(ShaderPrograms& programs, double x, double y,
                   BackendDrawLineSettings settings)
    : DrawLine(programs, DrawnLine{DrawnLineKind::trend, x, y, x, y}, std::move(settings)) {}

DrawLine::DrawLine(ShaderPrograms& programs, const DrawnLine& line, BackendDrawLineSettings settings)
    : m_program(programs.get<DrawLineProgram>()),
      m_settings(std::move(settings)),
      m_kind(line.kind),
      m_points{line.x0, line.y0, line.x1, line.y1} {
    m_vao.bind();
    m_buffer.upload(nullptr, 4 * sizeof(float), GL_DYNAMIC_DRAW);
    m_vao.setVertexAttribute(0, 2);
}

void DrawLine::handleMouseMove(double x, double y) {
    m_points[2] = x;
    m_points[3] = y;
}

void DrawLine::draw(const FrameContext& frame) {
    // The ends relative to this frame's origin: exact wherever the view is. A price line
    // reaches past both edges of the view.
    const bool price = m_kind == DrawnLineKind::price;
    const double x0 = price ? frame.xMin - 1.0 : m_points[0];
    const double x1 = price ? frame.xMax + 1.0 : m_points[2];
    const double y1 = price ? m_points[1] : m_points[3];
    const float ends[] = {frame.relativeX(x0), frame.relativeY(frame.axisY(m_points[1])), frame.relativeX(x1),
                          frame.relativeY(frame.axisY(y1))};
    m_buffer.uploadRange(0, ends, sizeof(ends));
    const ScopedEnable blend(GL_BLEND);
    m_program.bind();
    m_program.setView(frame.projection, frame.xOrigin, frame.yOrigin, false);
    m_program.setMitredLine({static_cast<float>(m_settings.options.linewidth / 100.0), 0.0f,
                             static_cast<float>(frame.aspectRatio), static_cast<float>(frame.heightProportion),
                             static_cast<float>(frame.cellHeightShare), 2});
    m_program.setColor(m_settings.color);
    m_vao.bind();
    glDrawArrays(GL_LINE_STRIP, 0, 2);
}

HoverValue DrawLine::getDataUnderMouse(double x, double y, double tolerance, bool alwaysReturn, bool log) const {
    if (m_kind == DrawnLineKind::price) {
        const double value = m_points[1];
        return alwaysReturn || std::abs(y - value) < tolerance ? HoverValue(value) : std::nullopt;
    }
    const double x0 = m_points[0];
    const double y0 = FrameContext::toAxis(m_points[1], log);
    const double x1 = m_points[2];
    const double y1 = FrameContext::toAxis(m_points[3], log);
    // Drawn either way round.
    if (!(std::min(x0, x1) < x && x < std::max(x0, x1))) {
        return std::nullopt;
    }
    // Straight on the scale it is drawn on.
    const double value = FrameContext::fromAxis((x - x0) * ((y1 - y0) / (x1 - x0)) + y0, log);
    if (!alwaysReturn && !(y > value - tolerance && y < value + tolerance)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace kestrel
