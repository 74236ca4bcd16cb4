// A line through the y values: mitred thick line (geometry shader) or a basic line strip.
#pragma once

#include "charts/plots/BasePlot.h"
#include "charts/plots/LineData.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/Program.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"

#include <QOpenGLFunctions_3_3_Core>

class Configs;
class LinkedSubplot;

class LinePlot : public OneValuePlot {
public:
    LinePlot(Configs& configs, BackendLineSettings settings, LinkedSubplot& subplot, QOpenGLFunctions_3_3_Core& gl,
             const float* y, std::size_t count);

    void draw(glm::mat4& ndcMatrix, Camera& camera) override;
    const OneValueData& getPlotData() const override { return m_data; }
    glm::vec4 getPlotColor() const override { return m_settings.color; }
    void initializeAllBuffers();

private:
    BackendLineSettings m_settings;
    LinkedSubplot& m_subplot;
    QOpenGLFunctions_3_3_Core& m_gl;
    Program m_mitredProgram;
    Program m_basicProgram;
    LineData m_data;
    BufferObject m_vertexBuffer;
    VertexArrayObject m_vao;
};
