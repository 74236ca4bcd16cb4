// The candlestick plot's program: instanced bodies, wicks and caps, and the basic line
// through the opens or closes; the mitred variant draws that line through the geometry
// stage in the candles' colours.
#pragma once

#include "charts/shaders/SeriesProgram.h"

namespace kestrel {

class CandlestickProgram : public SeriesProgram {
public:
    // What the vertex stage places: values of its drawMode uniform.
    enum DrawMode { body = 0, wickAndCaps = 1, wick = 2, centreLine = 3, openLine = 4, closeLine = 5 };

    CandlestickProgram(bool mitred);

    void setColors(const glm::vec4& up, const glm::vec4& down) const;
    void setWidthRatios(float candle, float cap) const;
    void setDrawMode(DrawMode mode) const { set(m_drawMode, static_cast<int>(mode)); }
    // Colours per candle from the palette's texture (its unit), or by direction.
    void setPalette(bool on) const { set(m_usePalette, on ? 1 : 0); }

private:
    int m_upColor;
    int m_downColor;
    int m_candleWidthRatio;
    int m_capWidthRatio;
    int m_drawMode;
    int m_usePalette;
};

}  // namespace kestrel
