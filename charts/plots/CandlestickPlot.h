// Instanced candlesticks in five modes: full, bodies only, no caps, and lines through the
// opens or the closes.
#pragma once

#include "charts/plots/BasePlot.h"
#include "charts/plots/CandlestickData.h"
#include "charts/plots/LevelBuffer.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/ShaderPrograms.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"
#include "charts/shaders/SeriesProgram.h"
#include "charts/shaders/CandlestickProgram.h"

namespace kestrel {

// The settings a candlestick plot draws with: the record, checked, its colours resolved. Made
// before anything else of the plot, so a refused record (std::invalid_argument naming the
// field) leaves nothing behind.
struct BackendCandlestickSettings {
    CandlestickSettings options;
    glm::vec4 upColor{};
    glm::vec4 downColor{};

    explicit BackendCandlestickSettings(CandlestickSettings s);
};

class CandlestickPlot : public FourValuePlot {
public:
    CandlestickPlot(ShaderPrograms& programs, const CandlestickSettings& settings,
                    const OhlcSeries& series);

    void draw(const FrameContext& frame) override;

    const char* kindName() const override { return "Candles"; }
    const std::string& givenName() const override { return m_settings.options.name; }
    // full -> noCaps -> bodyOnly -> lineOpen -> lineClose -> full.
    void cycleMode() override;
    CandlestickMode mode() const { return m_mode; }
    std::size_t seriesArrays() const override { return 4; }
    // Open, high, low and close, each candle consistent.
    void checkUpdate(const std::vector<const float*>& arrays, std::size_t count, std::size_t from) const override {
        OhlcSeries{{arrays[0], count}, {arrays[1], count}, {arrays[2], count}, {arrays[3], count}}.checkConsistent(from);
    }
    bool leadsPopup() const override { return true; }
    std::vector<PopupLine> popupLines(const std::variant<OhlcValues, double>& value) const override;
    void updateSeries(const std::vector<const float*>& arrays, std::size_t count, std::size_t from) override;
    const FourValueData& getPlotData() const override { return m_data; }
    std::pair<glm::vec4, glm::vec4> getPlotColor() const override { return {m_settings.upColor, m_settings.downColor}; }

private:
    // One instance: what the vertex stage reads of a candle or of an aggregate of candles.
    struct Candle {
        float open;
        float close;
        float low;
        float high;
    };
    // The candles of the series and how a run of them merges into one.
    struct Candles {
        const CandlestickData& data;
        Candle datapoint(std::size_t i) const {
            return {data.m_open.data[i], data.m_close.data[i], data.m_low.data[i], data.m_high.data[i]};
        }
        static Candle merge(const Candle* run, std::size_t count);
    };

    void drawCandles(const FrameContext& frame);
    void drawLine(const FrameContext& frame);
    void setCommonUniforms(const CandlestickProgram& program, const FrameContext& frame,
                           const EvenPlacement& placement) const;
    ShaderPrograms& m_programs;
    BackendCandlestickSettings m_settings;
    CandlestickMode m_mode;
    CandlestickData m_data;
    LevelBuffer<Candle> m_levels;  // the candles' aggregates; candles in view through its window
    BufferObject m_bodyBasisBuffer;
    BufferObject m_wickAndCapsBasisBuffer;
    BufferObject m_singleLineBasisBuffer;
    VertexArrayObject m_bodyVao;
    VertexArrayObject m_wickAndCapsVao;
    VertexArrayObject m_singleLineVao;
    VertexArrayObject m_lineModeVao;
};

}  // namespace kestrel
