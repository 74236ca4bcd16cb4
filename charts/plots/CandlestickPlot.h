// Instanced candlesticks in five modes: full, bodies only, no caps, and lines through the
// opens or the closes.
#pragma once

#include "charts/plots/BasePlot.h"
#include "charts/plots/CandlestickData.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/Program.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"
#include "scene/Camera.h"

#include <QOpenGLFunctions_3_3_Core>

class Configs;
class LinkedSubplot;

class CandlestickPlot : public FourValuePlot {
public:
    CandlestickPlot(Configs& configs, LinkedSubplot& subplot, BackendCandlestickSettings settings,
                    QOpenGLFunctions_3_3_Core& gl, const float* open, std::size_t openSize, const float* high,
                    std::size_t highSize, const float* low, std::size_t lowSize, const float* close,
                    std::size_t closeSize);

    void initializeAllBuffers();
    void draw(glm::mat4& ndcMatrix, Camera& camera) override;
    // full -> noCaps -> bodyOnly -> lineOpen -> lineClose -> full.
    void cyclePlotType();
    CandlestickMode mode() const { return static_cast<CandlestickMode>(m_mode); }
    const FourValueData& getPlotData() const override { return m_data; }
    std::pair<glm::vec4, glm::vec4> getPlotColor() const override { return {m_settings.upColor, m_settings.downColor}; }

private:
    void setCommonUniforms(Program& program, glm::mat4& ndcMatrix, const Camera& camera, int instanceOffset);
    // Points the per-candle attributes of the bound vertex array at candle `first`, so an
    // instanced draw can start there (OpenGL 3.3 has no base instance).
    void pointInstanceAttributesAt(long long first);
    void drawInstances(VertexArrayObject& vao, GLenum primitive, int vertices, int drawMode,
                       const Camera::IndexRange& range);

    Configs& m_configs;
    LinkedSubplot& m_subplot;
    BackendCandlestickSettings m_settings;
    int m_mode;
    QOpenGLFunctions_3_3_Core& m_gl;
    Program m_candleProgram;
    Program m_mitredLineProgram;
    Program m_basicLineProgram;
    CandlestickData m_data;
    BufferObject m_instanceBuffer;
    BufferObject m_bodyBasisBuffer;
    BufferObject m_wickAndCapsBasisBuffer;
    BufferObject m_singleLineBasisBuffer;
    VertexArrayObject m_bodyVao;
    VertexArrayObject m_wickAndCapsVao;
    VertexArrayObject m_singleLineVao;
    VertexArrayObject m_lineModeVao;
};
