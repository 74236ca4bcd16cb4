#include "charts/plots/DrawLine.h"

#include "charts/shaders/ScopedEnable.h"
#include "charts/shaders/DrawLineProgram.h"

#include <algorithm>
#include <array>
#include <optional>
#include <cmath>

namespace kestrel {

DrawLine::DrawLine(ShaderPrograms& programs, double x, double y,
                   BackendDrawLineSettings settings)
    : DrawLine(programs, DrawnLine{DrawnLineKind::trend, x, y, x, y}, std::move(settings)) {}

DrawLine::DrawLine(ShaderPrograms& programs, const DrawnLine& line, BackendDrawLineSettings settings, bool dashed)
    : m_program(programs.get<DrawLineProgram>()),
      m_settings(std::move(settings)),
      m_kind(line.kind),
      m_label(line.label),
      m_dashed(dashed),
      m_points{line.x0, line.y0, line.x1, line.y1} {
    m_vao.bind();
    m_buffer.upload(nullptr, 4 * sizeof(float), GL_DYNAMIC_DRAW);
    m_vao.setVertexAttribute(0, 2);
}

void DrawLine::handleMouseMove(double x, double y) {
    m_points[2] = x;
    m_points[3] = y;
}

namespace {

// The part of the segment from (x0, y0) to (x1, y1) (axis units) within the view box widened
// by its own size on every side, found in double; nothing when none is. Ends far outside the
// view (1e21) would lose their place once in float on the GPU; within the widened box they
// keep it, and the line still crosses the whole view. Each cut sets the coordinate it cuts
// to the edge itself and moves the other along the slope, so far ends lose no precision.
std::optional<std::array<double, 4>> clippedToView(double x0, double y0, double x1, double y1,
                                                   const FrameContext& frame) {
    const double w = frame.xMax - frame.xMin;
    const double h = frame.yMax - frame.yMin;
    // Cuts the ends (u, v) of a segment to lo <= u <= hi along the first coordinate.
    const auto cut = [](double& ua, double& va, double& ub, double& vb, double lo, double hi) {
        if (ua > ub) {
            std::swap(ua, ub);
            std::swap(va, vb);
        }
        if (ub < lo || ua > hi) {
            return false;
        }
        if (ua < ub) {
            const double slope = (vb - va) / (ub - ua);
            if (ua < lo) {
                va += (lo - ua) * slope;
                ua = lo;
            }
            if (ub > hi) {
                vb -= (ub - hi) * slope;
                ub = hi;
            }
        }
        return true;
    };
    if (!cut(x0, y0, x1, y1, frame.xMin - w, frame.xMax + w) || !cut(y0, x0, y1, x1, frame.yMin - h, frame.yMax + h)) {
        return std::nullopt;
    }
    return std::array<double, 4>{x0, y0, x1, y1};
}

}  // namespace

void DrawLine::draw(const FrameContext& frame) {
    if (m_dashed) {
        return;
    }
    // The ends relative to this frame's origin: exact wherever the view is. A price line
    // reaches past both edges of the view.
    const bool price = m_kind == DrawnLineKind::price;
    const double y0 = frame.axisY(m_points[1]);
    const std::optional<std::array<double, 4>> visible =
        clippedToView(price ? frame.xMin - 1.0 : m_points[0], y0, price ? frame.xMax + 1.0 : m_points[2],
                      price ? y0 : frame.axisY(m_points[3]), frame);
    if (!visible) {
        return;
    }
    const std::array<double, 4>& e = *visible;
    const float ends[] = {frame.relativeX(e[0]), frame.relativeY(e[1]), frame.relativeX(e[2]), frame.relativeY(e[3])};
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
        // The cursor's x plays no part for a price line.
        return alwaysReturn || std::abs(y - value) < tolerance ? HoverValue(value) : std::nullopt;
    }
    const double x0 = m_points[0];
    // Interpolating on the axis scale matters on a log plot: halfway between 10 and 1000 the line
    // reads 100, not 505.
    const double y0 = FrameContext::toAxis(m_points[1], log);
    const double x1 = m_points[2];
    const double y1 = FrameContext::toAxis(m_points[3], log);
    // Drawn either way round.
    if (!(std::min(x0, x1) < x && x < std::max(x0, x1))) {
        // A vertical line, or one whose ends still coincide, also leaves here, so the slope below
        // never divides by zero.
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
