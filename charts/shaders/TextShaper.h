// Text as glyphs: split into runs of one direction, one script and one face, each shaped
// with HarfBuzz (kerning, ligatures, joining, marks) and the runs laid out left to right.
#pragma once

#include "charts/shaders/FontFaces.h"
#include "config/Utf8Text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrel {

struct ShapedGlyphId {
    int face;
    unsigned int glyph;
    int x;  // pen position of the glyph's origin from the text's start, 1/64 pixel, left to right
    int y;  // offset up from the baseline, 1/64 pixel
    std::size_t cluster;  // byte offset of the first character it draws
};

struct GlyphRunLayout {
    std::vector<ShapedGlyphId> glyphs;  // in visual order, left to right
    int advance = 0;                    // 1/64 pixel
    // Byte offsets where the clusters (what is drawn as one: a character with its marks, a
    // ligature) begin, ascending: the places text may be cut.
    std::vector<std::size_t> clusterStarts;
    std::vector<char32_t> missing;  // characters no font has, drawn as the font's box
};

class TextShaper {
public:
    explicit TextShaper(FontFaces& faces);
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    // `text` is UTF-8 (malformed bytes are shaped as U+FFFD).
    GlyphRunLayout shape(const std::string& text);

private:
    struct Run {
        std::size_t first, last;  // characters [first, last)
        int level;                // bidirectional embedding level: odd runs right to left
        int face;
        hb_script_t script;
    };
    std::vector<Run> itemize(const std::string& text, GlyphRunLayout& layout);
    // The face of each character; characters no font has are noted in `layout`.
    std::vector<int> facesOf(const std::vector<DecodedCharacter>& characters, GlyphRunLayout& layout);
    void shapeRun(const std::string& text, const Run& run, GlyphRunLayout& layout, int& pen);

    FontFaces& m_faces;
    hb_buffer_t* m_buffer;
    std::vector<std::uint32_t> m_offsets;  // byte offset of each character of the text being shaped
};

}  // namespace kestrel
