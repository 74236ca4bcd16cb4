// Instanced bars from a base value, each with a one-pixel line on its left edge so bars
// stay visible when zoomed out below a pixel per bar.
#pragma once

#include "charts/plots/BarData.h"
#include "charts/plots/BasePlot.h"
#include "charts/plots/DetailLevels.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/ShaderPrograms.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"

class BarPlot : public OneValuePlot {
public:
    BarPlot(QOpenGLFunctions_3_3_Core& gl, ShaderPrograms& programs, BackendBarSettings settings,
            StdPtrVector<float> y);

    void draw(const FrameContext& frame) override;
    const OneValueData& getPlotData() const override { return m_data; }
    glm::vec4 getPlotColor() const override { return m_settings.color; }

private:
    QOpenGLFunctions_3_3_Core& m_gl;
    BackendBarSettings m_settings;
    const BarProgram& m_program;
    BarData m_data;
    DetailLevels m_levels;
    BufferObject m_yBuffer;  // every level, the bars first
    BufferObject m_barBasisBuffer;
    BufferObject m_lineBasisBuffer;
    VertexArrayObject m_barsVao;
    VertexArrayObject m_linesVao;
};
