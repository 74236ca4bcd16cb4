#include "charts/shaders/TextShaper.h"

#include "config/Utf8Text.h"

#include <fribidi.h>

#include <algorithm>
#include <numeric>

namespace kestrel {

namespace {

// Drawn with the character before it, so that a cluster stays in one face: marks, joiners,
// variation selectors.
bool joinsThePrevious(char32_t codepoint) {
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), codepoint)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
            return true;
        default:
            return codepoint == 0x200D || (codepoint >= 0xFE00 && codepoint <= 0xFE0F) ||
                   (codepoint >= 0xE0100 && codepoint <= 0xE01EF) || (codepoint >= 0x1F3FB && codepoint <= 0x1F3FF);
    }
}

bool isControl(char32_t codepoint) { return codepoint < 0x20 || (codepoint >= 0x7F && codepoint < 0xA0); }

// Bidirectional embedding levels, one per character; all 0 for text with nothing right to left.
std::vector<FriBidiLevel> embeddingLevels(const std::vector<DecodedCharacter>& characters) {
    const auto n = static_cast<FriBidiStrIndex>(characters.size());
    std::vector<FriBidiLevel> levels(characters.size(), 0);
    std::vector<FriBidiChar> codepoints(characters.size());
    std::transform(characters.begin(), characters.end(), codepoints.begin(),
                   [](const DecodedCharacter& c) { return static_cast<FriBidiChar>(c.codepoint); });
    std::vector<FriBidiCharType> types(characters.size());
    fribidi_get_bidi_types(codepoints.data(), n, types.data());
    if (std::none_of(types.begin(), types.end(), [](FriBidiCharType t) { return FRIBIDI_IS_RTL(t) || FRIBIDI_IS_ARABIC(t); })) {
        return levels;
    }
    std::vector<FriBidiBracketType> brackets(characters.size());
    fribidi_get_bracket_types(codepoints.data(), n, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()) == 0) {
        std::fill(levels.begin(), levels.end(), 0);
    }
    return levels;
}

// The order the runs are drawn in, left to right: from the highest level down to the lowest
// odd one, every stretch of runs at that level or above is reversed.
std::vector<std::size_t> visualOrder(const std::vector<int>& levels) {
    std::vector<std::size_t> order(levels.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (levels.empty()) {
        return order;
    }
    const int highest = *std::max_element(levels.begin(), levels.end());
    int lowestOdd = highest + 1;
    for (int level : levels) {
        if (level % 2 == 1) {
            lowestOdd = std::min(lowestOdd, level);
        }
    }
    for (int level = highest; level >= lowestOdd; --level) {
        for (std::size_t i = 0; i < order.size();) {
            if (levels[order[i]] < level) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < order.size() && levels[order[end]] >= level) {
                ++end;
            }
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }
    return order;
}

}  // namespace

TextShaper::TextShaper(FontFaces& faces) : m_faces(faces), m_buffer(hb_buffer_create()) {}

TextShaper::~TextShaper() { hb_buffer_destroy(m_buffer); }

std::vector<int> TextShaper::facesOf(const std::vector<DecodedCharacter>& characters, GlyphRunLayout& layout) {
    std::vector<int> faces(characters.size(), 0);
    const auto has = [this](int face, char32_t c) { return FT_Get_Char_Index(m_faces.face(face), c) != 0; };
    std::size_t base = 0;  // the first character of the cluster being read
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i].codepoint;
        if (isControl(c)) {
            continue;
        }
        const bool joins = i > 0 && joinsThePrevious(c);
        if (joins && has(faces[i - 1], c)) {
            faces[i] = faces[i - 1];
            continue;
        }
        const std::optional<int> found = m_faces.faceFor(c);
        if (!found) {
            if (std::find(layout.missing.begin(), layout.missing.end(), c) == layout.missing.end()) {
                layout.missing.push_back(c);
            }
            faces[i] = joins ? faces[i - 1] : 0;
            base = joins ? base : i;
            continue;
        }
        faces[i] = *found;
        if (!joins) {
            base = i;
            continue;
        }
        // A mark its letter's face lacks: the whole cluster moves to a face that has them all,
        // so that the mark is placed on its letter.
        bool all = true;
        for (std::size_t j = base; j < i; ++j) {
            all = all && has(*found, characters[j].codepoint);
        }
        if (all) {
            std::fill(faces.begin() + static_cast<std::ptrdiff_t>(base), faces.begin() + static_cast<std::ptrdiff_t>(i),
                      *found);
        }
    }
    return faces;
}

std::vector<TextShaper::Run> TextShaper::itemize(const std::string& text, GlyphRunLayout& layout) {
    const std::vector<DecodedCharacter> characters = utils_decodeUtf8(text);
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::vector<FriBidiLevel> levels = ascii ? std::vector<FriBidiLevel>(characters.size(), 0)
                                                   : embeddingLevels(characters);
    const std::vector<int> faces = facesOf(characters, layout);
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    m_offsets.clear();
    std::vector<Run> runs;
    hb_script_t script = HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i].codepoint;
        m_offsets.push_back(characters[i].byteOffset);
        const int face = faces[i];
        // Characters common to scripts (digits, spaces, punctuation) go with the run they are in.
        const hb_script_t own = ascii ? HB_SCRIPT_LATIN : hb_unicode_script(unicode, c);
        const bool common = own == HB_SCRIPT_COMMON || own == HB_SCRIPT_INHERITED || own == HB_SCRIPT_UNKNOWN;
        const int level = levels[i];
        if (runs.empty() || runs.back().level != level || runs.back().face != face ||
            (!common && script != HB_SCRIPT_COMMON && own != script)) {
            runs.push_back({i, i + 1, level, face, common ? HB_SCRIPT_COMMON : own});
            script = common ? HB_SCRIPT_COMMON : own;
        } else {
            runs.back().last = i + 1;
            if (!common && script == HB_SCRIPT_COMMON) {
                script = own;
                runs.back().script = own;
            }
        }
    }
    return runs;
}

void TextShaper::shapeRun(const std::string& text, const Run& run, GlyphRunLayout& layout, int& pen) {
    const std::size_t start = m_offsets[run.first];
    const std::size_t end = run.last < m_offsets.size() ? m_offsets[run.last] : text.size();
    hb_buffer_clear_contents(m_buffer);
    // The whole text is context (Arabic letters join across runs); only the run is shaped.
    hb_buffer_add_utf8(m_buffer, text.data(), static_cast<int>(text.size()), static_cast<unsigned int>(start),
                       static_cast<int>(end - start));
    hb_buffer_set_direction(m_buffer, run.level % 2 == 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(m_buffer, run.script == HB_SCRIPT_COMMON ? HB_SCRIPT_LATIN : run.script);
    hb_buffer_set_language(m_buffer, hb_language_get_default());
    hb_shape(m_faces.shapingFont(run.face), m_buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(m_buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(m_buffer, &count);
    for (unsigned int g = 0; g < count; ++g) {
        layout.glyphs.push_back(
            {run.face, infos[g].codepoint, pen + positions[g].x_offset, positions[g].y_offset, infos[g].cluster});
        layout.clusterStarts.push_back(infos[g].cluster);
        pen += positions[g].x_advance;
    }
}

GlyphRunLayout TextShaper::shape(const std::string& text) {
    GlyphRunLayout layout;
    const std::vector<Run> runs = itemize(text, layout);
    std::vector<int> levels;
    for (const Run& run : runs) {
        levels.push_back(run.level);
    }
    int pen = 0;
    for (std::size_t r : visualOrder(levels)) {
        shapeRun(text, runs[r], layout, pen);
    }
    layout.advance = pen;
    std::sort(layout.clusterStarts.begin(), layout.clusterStarts.end());
    layout.clusterStarts.erase(std::unique(layout.clusterStarts.begin(), layout.clusterStarts.end()),
                               layout.clusterStarts.end());
    return layout;
}

}  // namespace kestrel
