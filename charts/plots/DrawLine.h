// A straight line the user drew on a linked subplot, held in data coordinates so it stays
// on the data as the view pans and zooms.
#pragma once

#include "charts/FrameContext.h"
#include "charts/plots/BasePlotData.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/ShaderPrograms.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"

#include <array>

class DrawLine {
public:
    // Both ends start at (x, y).
    DrawLine(QOpenGLFunctions_3_3_Core& gl, ShaderPrograms& programs, float x, float y,
             BackendDrawLineSettings settings);

    // Moves the end point.
    void handleMouseMove(float x, float y);
    // Scales both ends' x: x coordinates are proportions of the datapoint count, which changed.
    void scaleX(double factor);
    void draw(const FrameContext& frame);
    // The line's value at x when x lies strictly between the start and the end (in that
    // order) and, unless `alwaysReturn`, y is within `tolerance` of it.
    HoverValue getDataUnderMouse(double x, double y, double tolerance, bool alwaysReturn) const;

    std::array<float, 4> points() const { return m_points; }

private:
    void upload();

    QOpenGLFunctions_3_3_Core& m_gl;
    const DrawLineProgram& m_program;
    BackendDrawLineSettings m_settings;
    std::array<float, 4> m_points;  // start x, start y, end x, end y
    VertexArrayObject m_vao;
    BufferObject m_buffer;
};
