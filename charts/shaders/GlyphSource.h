// What text layout needs of a font: text shaped into placed glyphs, and the height of a digit
// that lines of text are spaced by.
#pragma once

#include <glm/vec2.hpp>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace kestrel {

struct Glyph {
    glm::ivec2 size{0, 0};         // bitmap width and rows, pixels
    glm::ivec2 bearing{0, 0};      // bitmap_left, bitmap_top, pixels
    glm::ivec2 atlasCorner{0, 0};  // texel of the bitmap's top-left corner in its atlas
};

struct PlacedGlyph {
    const Glyph* glyph;
    int x;  // the glyph's origin in whole pixels from the text's start, left to right
    int y;  // up from the baseline
    std::size_t cluster;  // byte offset of the first character it draws
};

struct ShapedText {
    std::vector<PlacedGlyph> glyphs;  // left to right as drawn
    int advance = 0;                  // the pen past the text, pixels
    // Byte offsets where the text may be cut (clusters: a character with its marks, a
    // ligature, an emoji sequence), ascending.
    std::vector<std::size_t> clusterStarts;
};

class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    virtual ShapedText shape(const std::string& text) = 0;
    // shape(text).advance, which a source may find without placing glyphs.
    virtual int advance(const std::string& text) { return shape(text).advance; }
    virtual int digitHeight() const = 0;
};

// Where a shaped text's ink begins and ends, pixels from its start (0, 0 for text without ink).
struct InkSpan {
    int left = 0;
    int right = 0;
};

inline InkSpan utils_inkSpan(const ShapedText& text) {
    InkSpan span;
    bool any = false;
    for (const PlacedGlyph& placed : text.glyphs) {
        if (placed.glyph->size.x <= 0) {
            continue;
        }
        const int left = placed.x + placed.glyph->bearing.x;
        const int right = left + placed.glyph->size.x;
        span.left = any ? std::min(span.left, left) : left;
        span.right = any ? std::max(span.right, right) : right;
        any = true;
    }
    return span;
}

// Appends the two triangles of glyph g with its bottom-left corner at (left, bottom) in
// pixels, texture coordinates in texels; z carries the index of the label it belongs to.
void utils_appendGlyphQuad(std::vector<float>& vertices, float left, float bottom, float z, const Glyph& g);

}  // namespace kestrel
