// Legend text: glyph quads in pixels, one label per line from the top of the legend box (or
// all on the first line, placed across it),
// sampled from the legend's glyph atlas on texture unit 2.
#pragma once

#include "charts/shaders/Program.h"

namespace kestrel {

struct LegendTextLayout {
    float pixelToX;        // pixels to normalised x
    float pixelToY;        // pixels to normalised y
    float offsetX;         // the text's left edge from the right border, normalised
    float offsetY;         // the whole legend moved down from the top border, normalised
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
    int m_offsetY;
    int m_yBoxPad;
    int m_yTextTopPad;
    int m_labelHeight;
    int m_yInterLinePad;
    int m_fontColor;
};

}  // namespace kestrel
