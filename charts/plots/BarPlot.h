// Instanced bars from a base value, each with a one-pixel line on its left edge so bars
// stay visible when zoomed out below a pixel per bar.
#pragma once

#include "charts/plots/BarData.h"
#include "charts/plots/BasePlot.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/Program.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"
#include "scene/Camera.h"

#include <QOpenGLFunctions_3_3_Core>

class Configs;

class BarPlot : public OneValuePlot {
public:
    BarPlot(Configs& configs, BackendBarSettings settings, QOpenGLFunctions_3_3_Core& gl, const float* y,
            std::size_t count);

    void initializeAllBuffers();
    void draw(glm::mat4& ndcMatrix, Camera& camera) override;
    const OneValueData& getPlotData() const override { return m_data; }
    glm::vec4 getPlotColor() const override { return m_settings.color; }

private:
    void drawInstances(VertexArrayObject& vao, GLenum primitive, int vertices, int drawMode,
                       const Camera::IndexRange& range);

    BackendBarSettings m_settings;
    QOpenGLFunctions_3_3_Core& m_gl;
    Program m_program;
    BarData m_data;
    BufferObject m_yBuffer;
    BufferObject m_barBasisBuffer;
    BufferObject m_lineBasisBuffer;
    VertexArrayObject m_barsVao;
    VertexArrayObject m_linesVao;
};
