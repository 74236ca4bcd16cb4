// Instanced candlesticks in five modes: full, bodies only, no caps, and lines through the
// opens or the closes.
#pragma once

#include "charts/plots/BasePlot.h"
#include "charts/plots/CandlestickData.h"
#include "charts/plots/DetailLevels.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/ShaderPrograms.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"

class CandlestickPlot : public FourValuePlot {
public:
    CandlestickPlot(QOpenGLFunctions_3_3_Core& gl, ShaderPrograms& programs, BackendCandlestickSettings settings,
                    const OhlcSeries& series);

    void draw(const FrameContext& frame) override;
    // full -> noCaps -> bodyOnly -> lineOpen -> lineClose -> full.
    void cycleMode() override;
    CandlestickMode mode() const { return m_mode; }
    const FourValueData& getPlotData() const override { return m_data; }
    std::pair<glm::vec4, glm::vec4> getPlotColor() const override { return {m_settings.upColor, m_settings.downColor}; }

private:
    void drawCandles(const FrameContext& frame);
    void drawLine(const FrameContext& frame);
    // `xOffset` and `spacing` place instance j at j * spacing - xOffset.
    void setCommonUniforms(const CandlestickProgram& program, const FrameContext& frame, double xOffset,
                           double spacing, int instanceOffset) const;

    QOpenGLFunctions_3_3_Core& m_gl;
    ShaderPrograms& m_programs;
    BackendCandlestickSettings m_settings;
    CandlestickMode m_mode;
    CandlestickData m_data;
    DetailLevels m_levels;
    BufferObject m_instanceBuffer;  // every level, the candles first
    BufferObject m_bodyBasisBuffer;
    BufferObject m_wickAndCapsBasisBuffer;
    BufferObject m_singleLineBasisBuffer;
    VertexArrayObject m_bodyVao;
    VertexArrayObject m_wickAndCapsVao;
    VertexArrayObject m_singleLineVao;
    VertexArrayObject m_lineModeVao;
};
