// Legend text: glyph quads in pixels, one label per line from the top of the legend box,
// sampled from the legend's glyph atlas on texture unit 2.
#pragma once

#include "charts/shaders/Program.h"

namespace kestrel {

struct LegendTextLayout {
    float pixelToX;        // pixels to normalised x
    float pixelToY;        // pixels to normalised y
    float offsetX;         // the text's left edge from the right border, normalised
    float yBoxPad;         // pixels
    float yTextTopPad;     // pixels
    float labelHeight;     // pixels
    float yInterLinePad;   // pixels
};

class LegendTextProgram : public Program {
public:
    static constexpr int kTextureUnit = 2;

    LegendTextProgram();

    void setText(const LegendTextLayout& layout, const glm::vec4& color) const;

private:
    int m_pixelToX;
    int m_pixelToY;
    int m_offsetX;
    int m_yBoxPad;
    int m_yTextTopPad;
    int m_labelHeight;
    int m_yInterLinePad;
    int m_fontColor;
};

}  // namespace kestrel
