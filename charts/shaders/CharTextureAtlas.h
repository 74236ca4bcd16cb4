// The glyphs of one font at one pixel size, rendered with FreeType as text first needs them
// and packed on shelves of one GL texture that grows downwards; text is shaped through it.
// The texture is brought up to date when it is bound: a frame that needs no new glyph
// uploads nothing.
#pragma once

#include "charts/shaders/FontFaces.h"
#include "charts/shaders/GlyphSource.h"
#include "charts/shaders/TextShaper.h"
#include "charts/shaders/Texture.h"
#include "config/Settings.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrel {

class CharTextureAtlas final : public GlyphSource {
public:
    // Throws std::invalid_argument("Invalid font.") for a value outside the enumeration.
    CharTextureAtlas(Font font, int fontPixelSize);
    CharTextureAtlas(const CharTextureAtlas&) = delete;
    CharTextureAtlas& operator=(const CharTextureAtlas&) = delete;

    // Glyphs come from the font, else from a system font that has the character, else the
    // font's box (reported once through the message handler).
    ShapedText shape(const std::string& text) override;
    int advance(const std::string& text) override;
    int digitHeight() const override { return m_digitHeight; }
    // Binds the atlas to texture unit GL_TEXTURE0 + `unit`, uploading glyphs added since.
    void activateAndBind(unsigned int unit);

    unsigned int textureId() const { return m_texture.name(); }
    int fontPixelSize() const { return m_faces.pixelSize(); }
    glm::ivec2 size() const { return m_size; }
    // How many times the texture was written.
    int uploads() const { return m_uploads; }

private:
    const Glyph& glyph(int face, unsigned int index);
    glm::ivec2 reserve(glm::ivec2 size);

    FontFaces m_faces;
    TextShaper m_shaper;
    Texture m_texture;
    std::unordered_map<std::uint64_t, Glyph> m_glyphs;  // by face and glyph index
    std::unordered_map<std::string, ShapedText> m_shaped;
    std::unordered_map<std::string, int> m_advances;  // of texts measured, not drawn
    std::vector<unsigned char> m_pixels;  // the texture's image, one byte a texel
    glm::ivec2 m_size{0, 0};
    glm::ivec2 m_pen{0, 0};  // the next free texel of the current shelf
    int m_shelfHeight = 0;
    int m_stale[2] = {0, 0};  // rows written since the last upload, [first, last)
    bool m_resized = true;
    int m_uploads = 0;
    int m_digitHeight = 0;
};

}  // namespace kestrel
