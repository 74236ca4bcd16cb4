// Textured markers at chosen datapoints, drawn with instancing as an overlay.
#pragma once

#include "charts/plots/BasePlot.h"
#include "charts/plots/ScatterplotData.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/ShaderPrograms.h"
#include "charts/shaders/Texture.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"

#include <array>
#include <string>

// "circle", "triangleUp", "triangleDown", "cross"; throws std::invalid_argument otherwise.
std::string utils_scatterShapeEnumToStr(ScatterShape shape);

class ScatterPlot : public OneValuePlot {
public:
    ScatterPlot(ShaderPrograms& programs, BackendScatterSettings settings,
                ScatterIndices indices, StdPtrVector<float> y);

    void draw(const FrameContext& frame) override;

    const char* kindName() const override { return "Markers"; }
    // The markers stay at their datapoints as the subplot's count changes.
    void updateSeries(const std::vector<const float*>&, std::size_t, std::size_t) override {}
    const ScatterplotData& getPlotData() const override { return m_data; }
    glm::vec4 getPlotColor() const override { return m_settings.color; }
    bool isOverlay() const override { return true; }
    double markerHalfHeight(double viewWidth, double aspectRatio) const override;
    unsigned int textureName(ScatterShape shape) const { return m_textures[static_cast<int>(shape)].name(); }

private:
    void loadTexture(const Texture& texture, const std::string& path);
    BackendScatterSettings m_settings;
    const ScatterProgram& m_program;
    ScatterplotData m_data;
    VertexArrayObject m_vao;
    BufferObject m_pointBuffer;
    BufferObject m_quadBuffer;
    std::array<Texture, 4> m_textures;
};
