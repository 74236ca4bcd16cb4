// Filled series: an area (a line, filled down to the pane's bottom in a gradient), a baseline
// (a line around a base, each side in its own colours) and the fill between two series,
// split where the edges cross. Each segment between two datapoints is filled exactly; where
// many datapoints share a pixel column, each side's span over them is filled instead.
#pragma once

#include "charts/plots/BasePlot.h"
#include "charts/plots/FillData.h"
#include "charts/plots/LevelBuffer.h"
#include "charts/plots/LinePlot.h"
#include "charts/plots/SeriesWindow.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/FillProgram.h"
#include "charts/shaders/ShaderPrograms.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/Settings.h"

#include <memory>
#include <string>

namespace kestrel {

// The settings each fill kind draws with: the record, checked, its colours resolved. Made
// before anything else of the plot, so a refused record (std::invalid_argument naming the
// field) leaves nothing behind.
struct BackendAreaSettings {
    AreaSettings options;
    glm::vec4 lineColor{};
    glm::vec4 topColor{};
    glm::vec4 bottomColor{};

    explicit BackendAreaSettings(AreaSettings s);
};

struct BackendBaselineSettings {
    BaselineSettings options;
    glm::vec4 aboveLineColor{};
    glm::vec4 aboveFillColor{};
    glm::vec4 belowLineColor{};
    glm::vec4 belowFillColor{};

    explicit BackendBaselineSettings(BaselineSettings s);
};

struct BackendFillSettings {
    FillSettings options;
    glm::vec4 firstAboveColor{};
    glm::vec4 firstBelowColor{};

    explicit BackendFillSettings(FillSettings s);
};

class FillPlot : public BasePlot {
public:
    FillPlot(ShaderPrograms& programs, const AreaSettings& settings, StdPtrVector<float> y);
    FillPlot(ShaderPrograms& programs, const BaselineSettings& settings, StdPtrVector<float> y);
    FillPlot(ShaderPrograms& programs, const FillSettings& settings, StdPtrVector<float> first,
             StdPtrVector<float> second);

    void draw(const FrameContext& frame) override;

    const char* kindName() const override { return m_look.kind; }
    PlotKind kind() const override;
    PlotSettings settings() const override { return m_record; }
    std::unique_ptr<BasePlot> restyled(ContextResources& resources, const PlotSettings& settings) const override;
    std::vector<const float*> currentArrays() const override;
    const std::string& givenName() const override { return m_look.name; }
    const PriceFormat& priceFormat() const override {
        return std::visit([](const auto& record) -> const PriceFormat& { return record.priceFormat; }, m_record);
    }
    std::size_t seriesArrays() const override { return m_data.edge() == FillEdge::series ? 2 : 1; }
    void updateSeries(const std::vector<const float*>& arrays, std::size_t count, std::size_t from) override;
    const FillData& getPlotData() const override { return m_data; }
    // The fill's two sides, opaque.
    std::pair<glm::vec4, glm::vec4> legendColors() const override;
    // A fill between two series reads both, by their names.
    std::vector<PopupLine> popupLines(const std::variant<OhlcValues, double>& value) const override;

    // What a pixel column of many datapoints fills on each side: the lowest and highest value
    // its datapoints' spans reach with the first edge above the second, and with it below
    // (empty where none is).
    struct Column {
        ValueRange above;
        ValueRange below;
    };
    static Column columnOf(float first, float second);

private:
    // What a kind looks like, from its settings.
    struct Look {
        const char* kind;
        std::string name;
        FillColors colors;
        // Area and baseline: their line, in the colours of its sides (one colour for an area).
        bool line = false;
        glm::vec4 aboveLineColor{};
        glm::vec4 belowLineColor{};
        double lineWidth = 0.0;
        std::string firstName{};
        std::string secondName{};
    };
    FillPlot(ShaderPrograms& programs, PlotSettings record, Look look, FillData data);

    struct Columns {
        const FillData& data;
        Column datapoint(std::size_t i) const;
        static Column merge(const Column* run, std::size_t count);
    };
    // The edges of the datapoints `range` as the GPU reads them, datapoint i at entry i - base:
    // a fill of one series takes its line's values, one of two series both side by side.
    LinePlot::Values segmentValues(IndexRange range);
    // Many datapoints to a pixel column: each side's spans as columns (of its aggregates, or
    // of its line's envelope runs), `paneBottom` where an area's reach down to.
    void drawSpans(const FrameContext& frame, std::size_t level, float paneBottom);
    // A fill of one series has no side below its edge when it reaches the pane's bottom.
    int parts() const { return m_data.edge() == FillEdge::paneBottom ? 1 : 2; }
    int floatsPerDatapoint() const { return m_data.edge() == FillEdge::series ? 2 : 1; }
    FillProgram::EdgeKind edgeKind() const;

    ShaderPrograms& m_programs;
    PlotSettings m_record;
    Look m_look;
    FillData m_data;
    // Both edges of each datapoint a fill between two series drew last.
    struct EdgePair {
        float first;
        float second;
    };
    SeriesWindow<EdgePair> m_pairs;
    // A fill of two series aggregates its columns; one of a single series spans the runs of
    // its line's envelope instead.
    LevelBuffer<Column> m_columns{2};
    BufferObject m_cornerBuffer;
    VertexArrayObject m_segmentsVao;
    VertexArrayObject m_columnsVao;
    VertexArrayObject m_runsVao;
    std::unique_ptr<LinePlot> m_line;
};

}  // namespace kestrel
