// Text as glyphs: split into runs of one direction, one script and one face, each shaped
// with HarfBuzz (kerning, ligatures, joining, marks) and the runs laid out left to right.
#pragma once

#include "charts/shaders/FontFaces.h"
#include "config/Utf8Text.h"

#include <array>
#include <cstdint>
#include <optional>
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
    // What shape(text).advance is, without keeping the glyphs.
    int advance(const std::string& text);
    // The advance of printable ASCII text in the compiled-in face summed from its glyphs'
    // advances and the kerning of each pair: what HarfBuzz gives for a font that only kerns
    // pairs, at a fraction of the cost. nullopt for other text or fonts.
    std::optional<int> asciiAdvance(const std::string& text);

private:
    struct Run {
        std::size_t first, last;  // characters [first, last)
        int level;                // bidirectional embedding level: odd runs right to left
        int face;
        hb_script_t script;
    };
    // Shapes `text` into `layout`, its glyphs only when `glyphsWanted`.
    void shapeInto(const std::string& text, GlyphRunLayout& layout, bool glyphsWanted);
    // Fills m_runs, in the order written.
    void itemize(const std::string& text, GlyphRunLayout& layout);
    // Fills m_faces with the face of each character; characters no font has are noted in `layout`.
    void chooseFaces(GlyphRunLayout& layout);
    void shapeRun(const std::string& text, const Run& run, GlyphRunLayout& layout, bool glyphsWanted, int& pen);

    FontFaces& m_fonts;
    hb_buffer_t* m_buffer;
    // The text being shaped, kept from text to text so that shaping allocates nothing new.
    std::vector<DecodedCharacter> m_characters;
    std::vector<int> m_levels;
    std::vector<int> m_faces;
    std::vector<Run> m_runs;
    GlyphRunLayout m_measured;
    bool m_onlyKernsPairs;
    std::array<int, 95> m_asciiAdvances{};       // 1/64 pixel, from ' '
    std::vector<int> m_pairKerning;             // 95 x 95, 1/64 pixel; kNotYet until first needed
};

}  // namespace kestrel
