// A line through the y values: mitred thick line (geometry shader) or a basic line strip.
#pragma once

#include "charts/plots/BasePlot.h"
#include "charts/plots/LineData.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/ShaderPrograms.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"

class LinePlot : public OneValuePlot {
public:
    LinePlot(QOpenGLFunctions_3_3_Core& gl, ShaderPrograms& programs, BackendLineSettings settings,
             StdPtrVector<float> y);

    void draw(const FrameContext& frame) override;
    const OneValueData& getPlotData() const override { return m_data; }
    glm::vec4 getPlotColor() const override { return m_settings.color; }

private:
    QOpenGLFunctions_3_3_Core& m_gl;
    BackendLineSettings m_settings;
    const LineProgram& m_program;
    LineData m_data;
    VertexArrayObject m_vao;
    BufferObject m_vertexBuffer;
};
