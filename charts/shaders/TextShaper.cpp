/*
 * Turns UTF-8 text into placed glyphs or just a width. itemize decodes the text, gives every
 * character a direction level and a face, and groups neighbours into runs; shapeInto then shapes
 * the runs with HarfBuzz in drawing order, with one pen moving through them all. shape keeps the
 * glyphs, advance takes the same path for the width alone, and asciiAdvance adds up cached widths
 * when the first face allows it. The decoded characters, levels, faces, runs and HarfBuzz buffer
 * are members overwritten by each call, so one shaper handles one text at a time.
 */
#include "charts/shaders/TextShaper.h"

#include "config/Utf8Text.h"

#include <fribidi.h>

#include <hb-ot.h>

#include <algorithm>
#include <climits>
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
            // The zero-width joiner and the emoji skin tones are not marks by category, so they
            // have to be named by number.
            return codepoint == 0x200D || (codepoint >= 0xFE00 && codepoint <= 0xFE0F) ||
                   (codepoint >= 0xE0100 && codepoint <= 0xE01EF) || (codepoint >= 0x1F3FB && codepoint <= 0x1F3FF);
    }
}

bool isControl(char32_t codepoint) { return codepoint < 0x20 || (codepoint >= 0x7F && codepoint < 0xA0); }

// Bidirectional embedding levels, one per character, into `levels`; all 0 for text with
// nothing right to left.
void embeddingLevels(const std::vector<DecodedCharacter>& characters, std::vector<int>& levels) {
    const auto n = static_cast<FriBidiStrIndex>(characters.size());
    levels.assign(characters.size(), 0);
    std::vector<FriBidiChar> codepoints(characters.size());
    std::transform(characters.begin(), characters.end(), codepoints.begin(),
                   [](const DecodedCharacter& c) { return static_cast<FriBidiChar>(c.codepoint); });
    std::vector<FriBidiCharType> types(characters.size());
    fribidi_get_bidi_types(codepoints.data(), n, types.data());
    if (std::none_of(types.begin(), types.end(), [](FriBidiCharType t) { return FRIBIDI_IS_RTL(t) || FRIBIDI_IS_ARABIC(t); })) {
        return;
    }
    std::vector<FriBidiBracketType> brackets(characters.size());
    fribidi_get_bracket_types(codepoints.data(), n, types.data(), brackets.data());
    // A neutral start lets the first strongly directed character decide the paragraph's direction.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    std::vector<FriBidiLevel> resolved(characters.size(), 0);
    // Zero means failure; the levels then stay 0 and the text is laid out left to right.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, resolved.data()) != 0) {
        std::copy(resolved.begin(), resolved.end(), levels.begin());
    }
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
    // Starts above the highest level, so that without an odd level the loop below does not run and
    // the order stays logical.
    int lowestOdd = highest + 1;
    for (int level : levels) {
        if (level % 2 == 1) {
            lowestOdd = std::min(lowestOdd, level);
        }
    }
    // Levels 0, 1, 2, 2 start as order 0, 1, 2, 3. Level 2 reverses the last two, giving 0, 1, 3,
    // 2; level 1 reverses the last three, giving 0, 2, 3, 1. The level 2 runs are turned twice and
    // so read forwards again.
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

namespace {

// Marks a pair not measured yet. Zero cannot serve, being the kerning of many pairs, and neither
// can a small negative number.
constexpr int kNotYet = INT_MIN;
constexpr char kFirstPrintable = ' ';
// From the space (32) to the tilde (126).
constexpr std::size_t kPrintables = 95;

// True for a face that substitutes no glyphs and positions them only by kerning pairs.
bool onlyKernsPairs(hb_font_t* font) {
    hb_face_t* face = hb_font_get_face(font);
    // A substitution such as a ligature would make a text's width differ from the sum over its
    // characters and pairs.
    if (hb_ot_layout_table_get_lookup_count(face, HB_OT_TAG_GSUB) != 0) {
        return false;
    }
    // The first call, without an array, only returns the number of tags; the second fills them in.
    // A face with no positioning features passes too, as all_of is true for an empty list.
    unsigned int count = hb_ot_layout_table_get_feature_tags(face, HB_OT_TAG_GPOS, 0, nullptr, nullptr);
    std::vector<hb_tag_t> tags(count);
    hb_ot_layout_table_get_feature_tags(face, HB_OT_TAG_GPOS, 0, &count, tags.data());
    return std::all_of(tags.begin(), tags.end(), [](hb_tag_t tag) { return tag == HB_TAG('k', 'e', 'r', 'n'); });
}

}  // namespace

TextShaper::TextShaper(FontFaces& faces)
    : m_fonts(faces),
      m_buffer(hb_buffer_create()),
      m_onlyKernsPairs(onlyKernsPairs(faces.shapingFont(0))),
      m_pairKerning(kPrintables * kPrintables, kNotYet) {
    // A character the face lacks leaves glyph at 0 and takes the advance of that glyph.
    for (std::size_t c = 0; c < kPrintables; ++c) {
        hb_codepoint_t glyph = 0;
        hb_font_get_nominal_glyph(faces.shapingFont(0), static_cast<hb_codepoint_t>(kFirstPrintable + c), &glyph);
        m_asciiAdvances[c] = hb_font_get_glyph_h_advance(faces.shapingFont(0), glyph);
    }
}

// Sums the advance of each character and the kerning of each neighbouring pair, measuring a pair
// by real shaping the first time it occurs. One character outside printable ASCII gives nullopt
// for the whole text; empty text gives 0.
std::optional<int> TextShaper::asciiAdvance(const std::string& text) {
    if (!m_onlyKernsPairs) {
        return std::nullopt;
    }
    int pen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < kFirstPrintable || c >= kFirstPrintable + kPrintables) {
            return std::nullopt;
        }
        pen += m_asciiAdvances[c - kFirstPrintable];
        if (i == 0) {
            continue;
        }
        // The table has a row per left character and a column per right one: for "AV" that is 33 *
        // 95 + 54 = 3189. The left character passed the range check in the previous round.
        const std::size_t pair = static_cast<std::size_t>(text[i - 1] - kFirstPrintable) * kPrintables + (c - kFirstPrintable);
        if (m_pairKerning[pair] == kNotYet) {
            const std::string both = text.substr(i - 1, 2);
            GlyphRunLayout alone;
            shapeInto(both, alone, false);
            // What shaping the two together adds to their own advances: 36 for a pair of 20 and 18
            // stores -2.
            m_pairKerning[pair] = alone.advance - m_asciiAdvances[static_cast<unsigned char>(both[0]) - kFirstPrintable] -
                                  m_asciiAdvances[c - kFirstPrintable];
        }
        pen += m_pairKerning[pair];
    }
    return pen;
}

TextShaper::~TextShaper() { hb_buffer_destroy(m_buffer); }

// Picks a face for every character into m_faces and notes in layout.missing, once each, those no
// face has. itemize starts a new run wherever the face changes, so marks are kept in their
// letter's face where possible.
void TextShaper::chooseFaces(GlyphRunLayout& layout) {
    const std::vector<DecodedCharacter>& characters = m_characters;
    std::vector<int>& faces = m_faces;
    faces.assign(characters.size(), 0);
    const auto has = [this](int face, char32_t c) { return FT_Get_Char_Index(m_fonts.face(face), c) != 0; };
    std::size_t base = 0;  // the first character of the cluster being read
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i].codepoint;
        if (isControl(c)) {
            continue;
        }
        const bool joins = i > 0 && joinsThePrevious(c);
        // The previous character's face is tried before faceFor, which might name another face and
        // split the cluster.
        if (joins && has(faces[i - 1], c)) {
            faces[i] = faces[i - 1];
            continue;
        }
        const std::optional<int> found = m_fonts.faceFor(c);
        if (!found) {
            if (std::find(layout.missing.begin(), layout.missing.end(), c) == layout.missing.end()) {
                layout.missing.push_back(c);
            }
            // A joining character that no face has stays with its neighbour instead of breaking
            // the run; any other falls to face 0.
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
        // Checks the letter and the marks already read after it. If a letter is in face 0 and its
        // mark only in face 2, both move to face 2 when that has the letter; otherwise the letter
        // stays in 0.
        for (std::size_t j = base; j < i; ++j) {
            all = all && has(*found, characters[j].codepoint);
        }
        if (all) {
            std::fill(faces.begin() + static_cast<std::ptrdiff_t>(base), faces.begin() + static_cast<std::ptrdiff_t>(i),
                      *found);
        }
    }
}

void TextShaper::itemize(const std::string& text, GlyphRunLayout& layout) {
    utils_decodeUtf8(text, m_characters);
    // Plain ASCII holds nothing right to left and is all treated as Latin, so it skips both the
    // level computation and the script lookups.
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        m_levels.assign(m_characters.size(), 0);
    } else {
        embeddingLevels(m_characters, m_levels);
    }
    chooseFaces(layout);
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    m_runs.clear();
    hb_script_t script = HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < m_characters.size(); ++i) {
        const int face = m_faces[i];
        // Characters common to scripts (digits, spaces, punctuation) go with the run they are in.
        const hb_script_t own = ascii ? HB_SCRIPT_LATIN : hb_unicode_script(unicode, m_characters[i].codepoint);
        const bool common = own == HB_SCRIPT_COMMON || own == HB_SCRIPT_INHERITED || own == HB_SCRIPT_UNKNOWN;
        const int level = m_levels[i];
        // A run ends where level, face or script changes. In "a1 б", with one face and level, "1 "
        // stays in the Latin run and "б" opens a Cyrillic one.
        if (m_runs.empty() || m_runs.back().level != level || m_runs.back().face != face ||
            (!common && script != HB_SCRIPT_COMMON && own != script)) {
            m_runs.push_back({i, i + 1, level, face, common ? HB_SCRIPT_COMMON : own});
            script = common ? HB_SCRIPT_COMMON : own;
        } else {
            m_runs.back().last = i + 1;
            // A run that opened with common characters takes the script of the first character
            // that has one: "1 б" becomes a single Cyrillic run.
            if (!common && script == HB_SCRIPT_COMMON) {
                script = own;
                m_runs.back().script = own;
            }
        }
    }
}

// Shapes one run and moves the shared pen past it, so the next run drawn starts where this one
// ended.
void TextShaper::shapeRun(const std::string& text, const Run& run, GlyphRunLayout& layout, bool glyphsWanted,
                          int& pen) {
    const std::size_t start = m_characters[run.first].byteOffset;
    // run.last is one past the run's last character, so its offset is where the run's bytes end;
    // the final run ends with the text.
    const std::size_t end = run.last < m_characters.size() ? m_characters[run.last].byteOffset : text.size();
    hb_buffer_clear_contents(m_buffer);
    // The whole text is context (Arabic letters join across runs); only the run is shaped.
    hb_buffer_add_utf8(m_buffer, text.data(), static_cast<int>(text.size()), static_cast<unsigned int>(start),
                       static_cast<int>(end - start));
    // Odd levels run right to left. HarfBuzz returns such glyphs in left-to-right drawing order
    // too, so the pen moves the same way for both.
    hb_buffer_set_direction(m_buffer, run.level % 2 == 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(m_buffer, run.script == HB_SCRIPT_COMMON ? HB_SCRIPT_LATIN : run.script);
    hb_buffer_set_language(m_buffer, hb_language_get_default());
    hb_shape(m_fonts.shapingFont(run.face), m_buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(m_buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(m_buffer, &count);
    // When only the width is wanted, the advances are summed and the layout's lists stay
    // untouched.
    for (unsigned int g = 0; g < count && !glyphsWanted; ++g) {
        pen += positions[g].x_advance;
    }
    for (unsigned int g = 0; g < count && glyphsWanted; ++g) {
        // The offsets shift this glyph alone; the pen moves by the advance. The cluster is a byte
        // offset in the whole text, not in the run.
        layout.glyphs.push_back(
            {run.face, infos[g].codepoint, pen + positions[g].x_offset, positions[g].y_offset, infos[g].cluster});
        layout.clusterStarts.push_back(infos[g].cluster);
        pen += positions[g].x_advance;
    }
}

// Appends glyphs, cluster starts and missing characters to the layout without clearing them, but
// overwrites its advance.
void TextShaper::shapeInto(const std::string& text, GlyphRunLayout& layout, bool glyphsWanted) {
    itemize(text, layout);
    int pen = 0;
    // A single run needs no ordering. Empty text has no runs, takes the other branch and ends with
    // an advance of 0.
    if (m_runs.size() == 1) {
        shapeRun(text, m_runs.front(), layout, glyphsWanted, pen);
    } else {
        std::vector<int> levels;
        for (const Run& run : m_runs) {
            levels.push_back(run.level);
        }
        for (std::size_t r : visualOrder(levels)) {
            shapeRun(text, m_runs[r], layout, glyphsWanted, pen);
        }
    }
    layout.advance = pen;
}

GlyphRunLayout TextShaper::shape(const std::string& text) {
    GlyphRunLayout layout;
    shapeInto(text, layout, true);
    // Clusters arrive in drawing order, descending in right-to-left runs, and repeat when one has
    // several glyphs. Sorting comes first because unique drops only neighbouring duplicates: 4, 2,
    // 2, 0 becomes 0, 2, 4.
    std::sort(layout.clusterStarts.begin(), layout.clusterStarts.end());
    layout.clusterStarts.erase(std::unique(layout.clusterStarts.begin(), layout.clusterStarts.end()),
                               layout.clusterStarts.end());
    return layout;
}

int TextShaper::advance(const std::string& text) {
    // m_measured is reused between calls. Only its missing list needs clearing, since measuring
    // writes no glyphs or cluster starts.
    m_measured.missing.clear();
    shapeInto(text, m_measured, false);
    return m_measured.advance;
}

}  // namespace kestrel
