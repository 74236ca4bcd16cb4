// A line through the y values: mitred thick line (geometry shader) or a basic line strip.
#pragma once

#include "charts/plots/BasePlot.h"
#include "charts/plots/LineData.h"
#include "charts/plots/LineEnvelope.h"
#include "charts/plots/SeriesWindow.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/ShaderPrograms.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"
#include "charts/shaders/LineProgram.h"

namespace kestrel {

// The settings a line plot draws with: the record, checked, its colours resolved. Made
// before anything else of the plot, so a refused record (std::invalid_argument naming the
// field) leaves nothing behind.
struct BackendLineSettings {
    LineSettings options;
    glm::vec4 color{};

    explicit BackendLineSettings(LineSettings s);
};

class LinePlot : public OneValuePlot {
public:
    LinePlot(ShaderPrograms& programs, const LineSettings& settings,
             StdPtrVector<float> y);

    void draw(const FrameContext& frame) override;
    // The line in `above` where it lies above `value`, in `below` where it lies below, in one draw.
    void drawSplit(const FrameContext& frame, const glm::vec4& above, const glm::vec4& below, float value);

    const char* kindName() const override { return "Line"; }
    PlotKind kind() const override { return PlotKind::line; }
    PlotSettings settings() const override { return m_settings.options; }
    std::unique_ptr<BasePlot> restyled(ContextResources& resources, const PlotSettings& settings) const override;
    std::vector<const float*> currentArrays() const override { return {m_data.getYData().data}; }
    const std::string& givenName() const override { return m_settings.options.name; }
    bool readsOut() const override { return m_settings.options.readout; }
    const PriceFormat& priceFormat() const override { return m_settings.options.priceFormat; }
    std::size_t seriesArrays() const override { return 1; }
    void updateSeries(const std::vector<const float*>& arrays, std::size_t count, std::size_t from) override;
    const OneValueData& getPlotData() const override { return m_data; }
    glm::vec4 getPlotColor() const override { return m_settings.color; }
    // The line's values of the datapoints `range` (within the series) as the GPU reads them,
    // one float a datapoint, datapoint i at entry i - base (a fill through the line draws its
    // segments from them too). Never the whole series: the window of the last frames.
    struct Values {
        const BufferObject& buffer;
        long long base;
    };
    Values valuesFor(IndexRange range);
    // Its runs of many points, whose extremes a fill through the line spans.
    const LineEnvelope& envelope() const { return m_envelope; }

private:
    BackendLineSettings m_settings;
    // The colours a draw of the line uses.
    struct Look {
        glm::vec4 color;
        bool split = false;
        glm::vec4 belowColor{};
        float splitValue = 0.0f;
    };
    void drawLine(const FrameContext& frame, const Look& look);
    // Draws `count` vertices from `first` with the program bound and the vertex array set.
    void drawVertices(const LineProgram& program, const FrameContext& frame, const Look& look, long long first,
                      long long count, long long numVertices);

    ShaderPrograms& m_programs;
    LineData m_data;
    VertexArrayObject m_vao;
    SeriesWindow<float> m_window;
    LineEnvelope m_envelope;
    VertexArrayObject m_envelopeVao;
};

}  // namespace kestrel
