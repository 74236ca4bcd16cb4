// Instanced candlesticks in five modes: full, bodies only, no caps, and lines through the
// opens or the closes.
#pragma once

#include "charts/plots/BasePlot.h"
#include "charts/plots/CandlestickData.h"
#include "charts/plots/ColorPalette.h"
#include "charts/plots/LevelBuffer.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/ShaderPrograms.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"
#include "charts/shaders/SeriesProgram.h"
#include "charts/shaders/CandlestickProgram.h"

#include <type_traits>
#include <optional>
#include <vector>

namespace kestrel {

// The settings a candlestick plot draws with: the record, checked, its colours resolved. Made
// before anything else of the plot, so a refused record (std::invalid_argument naming the
// field) leaves nothing behind.
struct BackendCandlestickSettings {
    CandlestickSettings options;
    glm::vec4 upColor{};
    glm::vec4 downColor{};
    std::vector<glm::vec4> palette;

    // `indexed`: the candles come with a colour index, which needs a palette.
    explicit BackendCandlestickSettings(CandlestickSettings s, bool indexed = false);
};

class CandlestickPlot : public FourValuePlot {
public:
    // `colorIndex` (null data: none) picks each candle's colour from the settings' palette.
    CandlestickPlot(ShaderPrograms& programs, const CandlestickSettings& settings, const OhlcSeries& series,
                    StdPtrVector<std::uint8_t> colorIndex = {});

    void draw(const FrameContext& frame) override;

    const char* kindName() const override { return "Candles"; }
    PlotKind kind() const override { return PlotKind::candlestick; }
    PlotSettings settings() const override { return m_settings.options; }
    std::unique_ptr<BasePlot> restyled(ContextResources& resources, const PlotSettings& settings) const override;
    std::vector<const float*> currentArrays() const override {
        return {m_data.m_open.data, m_data.m_high.data, m_data.m_low.data, m_data.m_close.data};
    }
    const std::uint8_t* currentColorIndex() const override { return m_palette.index().data; }
    // The newest close in its direction's colour, when the settings ask for the tag.
    std::optional<LastValueTag> lastValueTag() const override;
    const std::string& givenName() const override { return m_settings.options.name; }
    const PriceFormat& priceFormat() const override { return m_settings.options.priceFormat; }
    // full -> noCaps -> bodyOnly -> lineOpen -> lineClose -> full.
    void cycleMode() override;
    CandlestickMode mode() const { return m_mode; }
    std::size_t seriesArrays() const override { return 4; }
    // Open, high, low and close, each candle consistent.
    void checkUpdate(const std::vector<const float*>& arrays, std::size_t count, std::size_t from) const override {
        OhlcSeries{{arrays[0], count}, {arrays[1], count}, {arrays[2], count}, {arrays[3], count}}.checkConsistent(from);
    }
    bool leadsPopup() const override { return true; }
    bool takesColorIndex() const override { return m_palette.active(); }
    void checkColorIndex(const std::uint8_t* index, std::size_t count, std::size_t from) const override {
        m_palette.check(index, count, from);
    }
    void updateColorIndex(const std::uint8_t* index, std::size_t count) override { m_palette.setIndex(index, count); }
    std::vector<PopupLine> popupLines(const std::variant<OhlcValues, double>& value) const override;
    std::vector<PopupLine> compactLines(const std::variant<OhlcValues, double>& value) const override;
    std::optional<double> closeOf(const std::variant<OhlcValues, double>& value) const override;
    void updateSeries(const std::vector<const float*>& arrays, std::size_t count, std::size_t from) override;
    const FourValueData& getPlotData() const override { return m_data; }
    std::pair<glm::vec4, glm::vec4> getPlotColor() const override { return {m_settings.upColor, m_settings.downColor}; }

    // The tests compare the runs of these made at once with those merged level by level.
    // One instance: what the vertex stage reads of a candle or of an aggregate of candles, and
    // (colours per candle) its colour's index in the palette.
    struct Candle {
        float open;
        float close;
        float low;
        float high;
    };
    struct ColoredCandle {
        Candle candle;
        std::uint32_t color;
    };
    // The candles of the series and how a run of them merges into one (in the colour of its
    // last candle, whose close it closes with).
    template <class Entry>
    struct Candles {
        const CandlestickData& data;
        const ColorPalette& palette;
        Entry datapoint(std::size_t i) const {
            const Candle c{data.m_open.data[i], data.m_close.data[i], data.m_low.data[i], data.m_high.data[i]};
            if constexpr (std::is_same_v<Entry, ColoredCandle>) {
                return {c, palette.at(i)};
            } else {
                return c;
            }
        }
        static Entry merge(const Entry* run, std::size_t count);
        // As merging the candles [first, first + count), in one pass over them.
        Entry run(std::size_t first, std::size_t count) const;
        // What a merge starts from, and one more candle of the run taken into it.
        static Entry none();
        static void absorb(Entry& merged, const Entry& next);
    };
private:
    template <class Entry>
    Candles<Entry> candles() const {
        return {m_data, m_palette};
    }
    // The instance attributes of candles stored as `Entry`.
    template <class Entry>
    static std::vector<InstanceAttribute> attributesOf();

    template <class Entry>
    void drawCandles(const FrameContext& frame, LevelBuffer<Entry>& levels);
    template <class Entry>
    void drawLine(const FrameContext& frame, LevelBuffer<Entry>& levels);
    void setCommonUniforms(const CandlestickProgram& program, const FrameContext& frame,
                           const EvenPlacement& placement) const;
    ShaderPrograms& m_programs;
    BackendCandlestickSettings m_settings;
    CandlestickMode m_mode;
    CandlestickData m_data;
    ColorPalette m_palette;
    // The candles' aggregates (candles in view through its window): 16 bytes an aggregate, or
    // with their colours (colours per candle) 20.
    LevelBuffer<Candle> m_levels;
    LevelBuffer<ColoredCandle> m_coloredLevels;
    BufferObject m_bodyBasisBuffer;
    BufferObject m_wickAndCapsBasisBuffer;
    BufferObject m_singleLineBasisBuffer;
    VertexArrayObject m_bodyVao;
    VertexArrayObject m_wickAndCapsVao;
    VertexArrayObject m_singleLineVao;
    VertexArrayObject m_lineModeVao;
};

}  // namespace kestrel
