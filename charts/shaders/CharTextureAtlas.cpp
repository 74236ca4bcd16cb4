/*
 * Turns text into positioned glyphs and keeps their bitmaps in a client-side image that is copied
 * to a GL texture on binding. shape() caches whole texts and asks glyph() for each glyph, which
 * renders it on first use and gets its room from reserve(). New pixels only widen a range of stale
 * rows or set the resize flag; activateAndBind() sends them, so it has to run after the shaping
 * whose glyphs are to be drawn. Cached texts point into m_glyphs, so its entries must not be
 * erased while a shaped text is in use.
 */
#include "charts/shaders/CharTextureAtlas.h"

#include "config/Messages.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kestrel {

namespace {

constexpr int kAtlasWidth = 1024;
// What one texture may grow to; glyphs past it are drawn as nothing.
constexpr int kMostRows = 8192;
// Texels left free around each glyph: linear sampling never reaches a neighbour.
constexpr int kGap = 1;
// Shaped texts kept for the next frame: labels repeat from frame to frame.
constexpr std::size_t kMostShaped = 8192;

// The face takes the high 32 bits and the index the low ones, so pairs cannot collide: face 1,
// glyph 5 gives 0x100000005.
std::uint64_t glyphKey(int face, unsigned int index) {
    return (static_cast<std::uint64_t>(face) << 32) | index;
}

// The input counts 64ths of a pixel. 96 is 1.5 pixels and becomes 2, as lround takes halves away
// from zero.
int toPixels(int value26dot6) { return static_cast<int>(std::lround(value26dot6 / 64.0)); }

void reportMissing(char32_t codepoint) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned int>(codepoint));
    utils_report(MessageKind::warning,
                 std::string("No installed font has the character ") + name + "; it is drawn as a box.");
}

}  // namespace

// Appends two triangles, six vertices of x, y, z, u, v. The bottom corners take the larger v
// because the atlas stores a glyph's top row first.
void utils_appendGlyphQuad(std::vector<float>& vertices, float left, float bottom, float z, const Glyph& g) {
    const auto w = static_cast<float>(g.size.x);
    const auto h = static_cast<float>(g.size.y);
    // Half a texel in at the sides keeps neighbouring glyphs out of the sample.
    const float u0 = static_cast<float>(g.atlasCorner.x) + 0.5f;
    // Coordinates stay in texels, not scaled to 0..1: a glyph 8 wide at column 10 spans u from
    // 10.5 to 17.5.
    const float u1 = static_cast<float>(g.atlasCorner.x) + w - 0.5f;
    const auto vTop = static_cast<float>(g.atlasCorner.y);
    const float vBottom = vTop + h;
    const float quad[] = {left,     bottom,     z, u0, vBottom, left,     bottom + h, z, u0, vTop,
                          left + w, bottom + h, z, u1, vTop,    left,     bottom,     z, u0, vBottom,
                          left + w, bottom + h, z, u1, vTop,    left + w, bottom,     z, u1, vBottom};
    vertices.insert(vertices.end(), std::begin(quad), std::end(quad));
}

CharTextureAtlas::CharTextureAtlas(Font font, int fontPixelSize)
    : m_faces(font, fontPixelSize), m_shaper(m_faces) {
    // The printable ASCII glyphs at once: most charts never need another, and they go up in one upload.
    for (char32_t c = 0x20; c < 0x7F; ++c) {
        glyph(0, FT_Get_Char_Index(m_faces.face(0), c));
    }
    m_digitHeight = glyph(0, FT_Get_Char_Index(m_faces.face(0), '1')).size.y;
}

// Shelf packing: the glyph goes at the pen, or on a new shelf below the tallest glyph of the
// current one when the row has no room left. Returns {-1, -1} when the image would have to grow
// past kMostRows.
glm::ivec2 CharTextureAtlas::reserve(glm::ivec2 size) {
    if (m_pen.x + size.x + kGap > kAtlasWidth) {
        m_pen = {0, m_pen.y + m_shelfHeight};
        m_shelfHeight = 0;
    }
    const int bottom = m_pen.y + size.y + kGap;
    if (bottom > m_size.y) {
        // Growth doubles from at least 64 rows, so full uploads stay few: a bottom at 200 in an
        // image of 128 rows gives 256.
        int rows = std::max(m_size.y, 64);
        while (rows < bottom) {
            rows *= 2;
        }
        if (rows > kMostRows) {
            return {-1, -1};
        }
        // The width is fixed, so growing only appends zeroed rows and the glyphs already placed
        // keep their offsets.
        m_pixels.resize(static_cast<std::size_t>(kAtlasWidth) * static_cast<std::size_t>(rows), 0);
        m_size = {kAtlasWidth, rows};
        m_resized = true;
    }
    const glm::ivec2 corner = m_pen;
    m_pen.x += size.x + kGap;
    m_shelfHeight = std::max(m_shelfHeight, size.y + kGap);
    return corner;
}

const Glyph& CharTextureAtlas::glyph(int face, unsigned int index) {
    const auto found = m_glyphs.find(glyphKey(face, index));
    if (found != m_glyphs.end()) {
        return found->second;
    }
    // The entry exists before rendering, so a glyph that fails stays empty and is not tried again.
    // References into an unordered_map survive rehashing, which the pointers held by shaped texts
    // depend on.
    Glyph& made = m_glyphs[glyphKey(face, index)];
    FT_Face ft = m_faces.face(face);
    if (FT_Load_Glyph(ft, index, FT_LOAD_RENDER) != 0) {
        return made;  // drawn as nothing
    }
    const FT_Bitmap& bitmap = ft->glyph->bitmap;
    const glm::ivec2 size{static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows)};
    // A glyph without pixels, such as a space, takes no room in the atlas.
    const glm::ivec2 corner = size.x > 0 && size.y > 0 ? reserve(size) : glm::ivec2{0, 0};
    // The copy below assumes one byte a texel, so bitmaps in another format stay empty, as do
    // glyphs the atlas has no room for.
    if (corner.x < 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        return made;
    }
    made = {size, {ft->glyph->bitmap_left, ft->glyph->bitmap_top}, corner};
    for (int row = 0; row < size.y; ++row) {
        // Copied row by row because the bitmap's pitch can differ from its width, and the atlas
        // rows are kAtlasWidth apart.
        std::memcpy(&m_pixels[static_cast<std::size_t>(corner.y + row) * kAtlasWidth + static_cast<std::size_t>(corner.x)],
                    bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch, static_cast<std::size_t>(size.x));
    }
    if (size.y == 0) {
        return made;
    }
    // Equal bounds mean that nothing is stale. Taking the minimum with the reset value 0 would
    // stretch the range up to the first row.
    if (m_stale[0] == m_stale[1]) {
        m_stale[0] = corner.y, m_stale[1] = corner.y + size.y;
    } else {
        m_stale[0] = std::min(m_stale[0], corner.y);
        m_stale[1] = std::max(m_stale[1], corner.y + size.y);
    }
    return made;
}

ShapedText CharTextureAtlas::shape(const std::string& text) {
    const auto cached = m_shaped.find(text);
    if (cached != m_shaped.end()) {
        return cached->second;
    }
    const GlyphRunLayout layout = m_shaper.shape(text);
    for (char32_t missing : layout.missing) {
        if (FontFallback::firstTimeMissing(missing)) {
            reportMissing(missing);
        }
    }
    ShapedText shaped;
    shaped.glyphs.reserve(layout.glyphs.size());
    for (const ShapedGlyphId& id : layout.glyphs) {
        shaped.glyphs.push_back({&glyph(id.face, id.glyph), toPixels(id.x), toPixels(id.y), id.cluster});
    }
    shaped.advance = toPixels(layout.advance);
    shaped.clusterStarts = layout.clusterStarts;
    // The cache is emptied whole when full. Texts returned earlier are copies, and their glyph
    // pointers lead into m_glyphs, which is not cleared.
    if (m_shaped.size() >= kMostShaped) {
        m_shaped.clear();
    }
    return m_shaped.emplace(text, std::move(shaped)).first->second;
}

// Tries the cheapest source first: a text already shaped, the shaper's ASCII path, an earlier
// measurement, and only then a new one. None of them calls glyph(), so measuring adds nothing to
// the atlas.
int CharTextureAtlas::advance(const std::string& text) {
    if (const auto shaped = m_shaped.find(text); shaped != m_shaped.end()) {
        return shaped->second.advance;
    }
    if (const std::optional<int> ascii = m_shaper.asciiAdvance(text)) {
        return toPixels(*ascii);
    }
    if (const auto measured = m_advances.find(text); measured != m_advances.end()) {
        return measured->second;
    }
    if (m_advances.size() >= kMostShaped) {
        m_advances.clear();
    }
    return m_advances.emplace(text, toPixels(m_shaper.advance(text))).first->second;
}

void CharTextureAtlas::activateAndBind(unsigned int unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    m_texture.bind();
    if (!m_resized && m_stale[0] == m_stale[1]) {
        return;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (m_resized) {
        // A new size needs a new store, so the whole image goes up. That covers the stale rows
        // too, which is why both marks are cleared below.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, m_size.x, m_size.y, 0, GL_RED, GL_UNSIGNED_BYTE, m_pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        // Sends full-width rows only: a stale range of [64, 80) uploads 16 rows from byte 64 *
        // 1024 = 65536.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, m_stale[0], m_size.x, m_stale[1] - m_stale[0], GL_RED, GL_UNSIGNED_BYTE,
                        &m_pixels[static_cast<std::size_t>(m_stale[0]) * kAtlasWidth]);
    }
    // Back to GL's default, since this state is the context's and would affect other uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    m_resized = false;
    m_stale[0] = m_stale[1] = 0;
    ++m_uploads;
}

}  // namespace kestrel
