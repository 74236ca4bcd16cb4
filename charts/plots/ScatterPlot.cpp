/*
 * Draws one textured square per scatter point by instancing. The constructor pairs each point's
 * datapoint index with its value and uploads them once; a draw then only sets uniforms, binds the
 * marker texture and issues the instances. Series updates leave the points alone, so a change of
 * style or points takes a new plot.
 */
#include "charts/plots/ScatterPlot.h"

#include "charts/shaders/ScopedEnable.h"
#include "charts/shaders/ScatterProgram.h"
#include "config/ArgumentChecks.h"
#include "config/PlotKindNames.h"


#include <cstdint>
#include <stdexcept>
#include <vector>

namespace kestrel {

namespace {

// Two triangles covering the square from -1 to 1, two floats a corner; the draw's vertex count of
// 6 has to match.
const float kQuadCorners[] = {-1, -1, -1, 1, 1, -1, -1, 1, 1, 1, 1, -1};

}  // namespace

BackendScatterSettings::BackendScatterSettings(ScatterSettings s)
    : options(std::move(s)),
      color(utils_rgbaFromVector(options.color, ColorMessages::expansion)) {
    utils_scatterShapeEnumToStr(options.shape);
    utils_checkPositive("markerSizeFixed", options.markerSizeFixed);
    utils_checkPositive("markerSizeFree", options.markerSizeFree);
    utils_checkPriceFormat(options.priceFormat);
}

std::unique_ptr<BasePlot> ScatterPlot::restyled(ContextResources& resources, const PlotSettings& settings) const {
    const StdPtrVector<int>& x = m_data.xIndices();
    // The indices may be owned by this plot's data, so the new plot gets its own copy and does not
    // depend on this one's lifetime. The y values stay a view on the caller's array.
    return std::make_unique<ScatterPlot>(resources, utils_settingsOf<ScatterSettings>(settings, kind()),
                                         std::vector<int>(x.data, x.data + x.size), m_data.getYData());
}

ScatterPlot::ScatterPlot(ContextResources& resources, const ScatterSettings& settings,
                         ScatterIndices indices, StdPtrVector<float> y)
    : m_settings(settings),
      m_program(resources.programs().get<ScatterProgram>()),
      m_texture(resources.markerTexture(m_settings.options.shape)),
      m_data(std::move(indices), y),
      m_quadBuffer(resources.constantVertices(kQuadCorners)) {
    // Each marker as the GPU reads it: its datapoint index (exact at any length) and value.
    struct Point {
        std::int32_t index;
        float value;
    };
    const StdPtrVector<int>& xIndices = m_data.xIndices();
    // Index j belongs to value j. The values are read through the raw pointer without a bounds
    // check, so y needs at least as many entries as there are indices.
    std::vector<Point> points(xIndices.size);
    for (std::size_t j = 0; j < points.size(); ++j) {
        points[j] = {xIndices.data[j], m_data.getYData().data[j]};
    }
    m_pointBuffer.upload(points.data(), points.size() * sizeof(Point), GL_STATIC_DRAW);
    m_vao.setInstanceAttributes({{0, 1, sizeof(Point), 0, true}, {1, 1, sizeof(Point), sizeof(std::int32_t)}});
    // Attribute 2 reads the buffer bound at this moment, so the shared corners must be bound
    // before it is set.
    m_quadBuffer.bind();
    m_vao.setVertexAttribute(2, 2);
}

void ScatterPlot::draw(const FrameContext& frame) {
    const ScopedEnable depth(GL_DEPTH_TEST);
    m_program.bind();
    m_program.setView(frame.projection, frame.xOrigin, frame.yOrigin, frame.logY);
    m_program.setMarkers(m_settings.color, m_settings.options.fixedSize,
                         static_cast<float>(m_settings.options.markerSizeFixed),
                         static_cast<float>(m_settings.options.markerSizeFree), static_cast<float>(frame.aspectRatio));
    glActiveTexture(GL_TEXTURE0 + ScatterProgram::kTextureUnit);
    m_texture.bind();
    m_vao.drawInstances(m_pointBuffer, GL_TRIANGLES, 6, 0, static_cast<long long>(m_data.xIndices().size));
}

double ScatterPlot::markerHalfHeight(double viewWidth, double aspectRatio) const {
    // As the vertex stage sizes them: fixed markers in normalised units, free ones in
    // datapoint spacings across the view; both squared up by the aspect ratio.
    const ScatterSettings& s = m_settings.options;
    // Normalised units span 2 across the view, hence the factor. A free size of 0.5 in a view 100
    // datapoints wide gives 0.01, and an aspect ratio of 2 makes that 0.02.
    const double half = s.fixedSize ? s.markerSizeFixed : s.markerSizeFree * 2.0 / viewWidth;
    return half * aspectRatio;
}

}  // namespace kestrel
