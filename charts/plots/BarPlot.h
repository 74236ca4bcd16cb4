// Instanced bars from a base value, each with a one-pixel line on its left edge so bars
// stay visible when zoomed out below a pixel per bar.
#pragma once

#include "charts/plots/BarData.h"
#include "charts/plots/BasePlot.h"
#include "charts/plots/ColorPalette.h"
#include "charts/plots/LevelBuffer.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/ShaderPrograms.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"
#include "charts/shaders/BarProgram.h"

#include <type_traits>

namespace kestrel {

// The settings a bar plot draws with: the record, checked, its colours resolved. Made
// before anything else of the plot, so a refused record (std::invalid_argument naming the
// field) leaves nothing behind.
struct BackendBarSettings {
    BarSettings options;
    glm::vec4 color{};
    std::vector<glm::vec4> palette;

    // `indexed`: the bars come with a colour index, which needs a palette.
    explicit BackendBarSettings(BarSettings s, bool indexed = false);
};

class BarPlot : public OneValuePlot {
public:
    // `colorIndex` (null data: none) picks each bar's colour from the settings' palette.
    BarPlot(ShaderPrograms& programs, const BarSettings& settings, StdPtrVector<float> y,
            StdPtrVector<std::uint8_t> colorIndex = {});

    void draw(const FrameContext& frame) override;

    const char* kindName() const override { return "Bars"; }
    PlotKind kind() const override { return PlotKind::bar; }
    PlotSettings settings() const override { return m_settings.options; }
    std::unique_ptr<BasePlot> restyled(ContextResources& resources, const PlotSettings& settings) const override;
    std::vector<const float*> currentArrays() const override { return {m_data.getYData().data}; }
    const std::uint8_t* currentColorIndex() const override { return m_palette.index().data; }
    const std::string& givenName() const override { return m_settings.options.name; }
    const PriceFormat& priceFormat() const override { return m_settings.options.priceFormat; }
    bool showsQuantities() const override { return true; }
    std::size_t seriesArrays() const override { return 1; }
    bool takesColorIndex() const override { return m_palette.active(); }
    void checkColorIndex(const std::uint8_t* index, std::size_t count, std::size_t from) const override {
        m_palette.check(index, count, from);
    }
    void updateColorIndex(const std::uint8_t* index, std::size_t count) override { m_palette.setIndex(index, count); }
    void updateSeries(const std::vector<const float*>& arrays, std::size_t count, std::size_t from) override;
    const OneValueData& getPlotData() const override { return m_data; }
    glm::vec4 getPlotColor() const override { return m_settings.color; }

private:
    BackendBarSettings m_settings;
    const BarProgram& m_program;
public:
    // The tests compare the runs of these made at once with those merged level by level.
    // One instance: a bar's value, or (colours per bar) its value and its colour's index.
    struct Bar {
        float value;
        std::uint32_t color;
    };
    static float valueOf(float bar) { return bar; }
    static float valueOf(const Bar& bar) { return bar.value; }
    // The bars of the series; an aggregate is the bar of its run that reaches farthest from
    // the base (in its colour): what the eye sees when every bar is drawn. NaN values are
    // skipped.
    template <class Entry>
    struct Bars {
        const float* y;
        float base;
        const ColorPalette& palette;
        Entry datapoint(std::size_t i) const {
            if constexpr (std::is_same_v<Entry, Bar>) {
                return {y[i], palette.at(i)};
            } else {
                return y[i];
            }
        }
        Entry merge(const Entry* run, std::size_t count) const;
        // As merging the bars [first, first + count), in one pass over their values.
        Entry run(std::size_t first, std::size_t count) const;
    };
private:
    template <class Entry>
    Bars<Entry> bars() const {
        return {m_data.m_y.data, m_data.m_minValue, m_palette};
    }
    template <class Entry>
    void drawBars(const FrameContext& frame, LevelBuffer<Entry>& levels);

    BarData m_data;
    ColorPalette m_palette;
    // The bars' aggregates (bars in view through its window): values only, so a bar plot
    // without colours per bar holds 4 bytes an aggregate; with them, their colours too.
    LevelBuffer<float> m_levels;
    LevelBuffer<Bar> m_coloredLevels;
    BufferObject m_barBasisBuffer;
    BufferObject m_lineBasisBuffer;
    VertexArrayObject m_barsVao;
    VertexArrayObject m_linesVao;
};

}  // namespace kestrel
