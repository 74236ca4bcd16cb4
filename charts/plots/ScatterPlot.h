// Textured markers at chosen datapoints, drawn with instancing as an overlay.
#pragma once

#include "charts/plots/BasePlot.h"
#include "charts/plots/ScatterplotData.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/ContextResources.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"
#include "charts/shaders/Texture.h"
#include "charts/shaders/ScatterProgram.h"

#include <string>

namespace kestrel {

// The settings a scatter plot draws with: the record, checked, its colours resolved. Made
// before anything else of the plot, so a refused record (std::invalid_argument naming the
// field) leaves nothing behind.
struct BackendScatterSettings {
    ScatterSettings options;
    glm::vec4 color{};

    explicit BackendScatterSettings(ScatterSettings s);
};

class ScatterPlot : public OneValuePlot {
public:
    ScatterPlot(ContextResources& resources, const ScatterSettings& settings,
                ScatterIndices indices, StdPtrVector<float> y);

    void draw(const FrameContext& frame) override;

    const char* kindName() const override { return "Markers"; }
    PlotKind kind() const override { return PlotKind::scatter; }
    PlotSettings settings() const override { return m_settings.options; }
    std::unique_ptr<BasePlot> restyled(ContextResources& resources, const PlotSettings& settings) const override;
    const std::string& givenName() const override { return m_settings.options.name; }
    const PriceFormat& priceFormat() const override { return m_settings.options.priceFormat; }
    // The markers stay at their datapoints as the subplot's count changes.
    void updateSeries(const std::vector<const float*>&, std::size_t, std::size_t) override {}
    const ScatterplotData& getPlotData() const override { return m_data; }
    glm::vec4 getPlotColor() const override { return m_settings.color; }
    bool isOverlay() const override { return true; }
    double markerHalfHeight(double viewWidth, double aspectRatio) const override;
    // The context's image of the plot's marker shape.
    unsigned int textureName() const { return m_texture.name(); }

private:
    BackendScatterSettings m_settings;
    const ScatterProgram& m_program;
    const Texture& m_texture;
    ScatterplotData m_data;
    VertexArrayObject m_vao;
    BufferObject m_pointBuffer;
    const BufferObject& m_quadBuffer;
};

}  // namespace kestrel
