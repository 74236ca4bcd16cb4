// Textured markers at chosen datapoints, drawn with instancing as an overlay.
#pragma once

#include "charts/plots/BasePlot.h"
#include "charts/plots/ScatterplotData.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/Program.h"
#include "charts/shaders/Texture.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"

#include <QOpenGLFunctions_3_3_Core>

#include <array>
#include <string>

class LinkedSubplot;
class SharedXData;

// "circle", "triangleUp", "triangleDown", "cross"; throws std::invalid_argument otherwise.
std::string utils_scatterShapeEnumToStr(ScatterShape shape);

class ScatterPlot : public OneValuePlot {
public:
    ScatterPlot(BackendScatterSettings settings, SharedXData& xData, QOpenGLFunctions_3_3_Core& gl, const ScatterX& x,
                const float* y, std::size_t count, LinkedSubplot& subplot);

    void initializeAllBuffers();
    void setupTexture();
    void loadTexture(const std::string& path);
    void draw(glm::mat4& ndcMatrix, Camera& camera) override;
    const ScatterplotData& getPlotData() const override { return m_data; }
    glm::vec4 getPlotColor() const override { return m_settings.color; }
    unsigned int textureName(ScatterShape shape) const { return m_textures[static_cast<int>(shape)].name(); }

private:
    BackendScatterSettings m_settings;
    QOpenGLFunctions_3_3_Core& m_gl;
    Program m_program;
    ScatterplotData m_data;
    BufferObject m_pointBuffer;
    VertexArrayObject m_vao;
    LinkedSubplot& m_subplot;
    std::array<Texture, 4> m_textures;
    BufferObject m_quadBuffer;
    const std::vector<float> m_quadCorners{-1, -1, -1, 1, 1, -1, -1, 1, 1, 1, 1, -1};
};
