// The glyphs of character codes 0 to 127 of a compiled-in font, rendered side by side
// into one GL texture, with the metrics the text writers lay quads out from.
#pragma once

#include "charts/shaders/Texture.h"
#include "config/Settings.h"

#include <glm/vec2.hpp>

#include <epoxy/gl.h>

#include <map>
#include <string>
#include <vector>

namespace kestrel {

struct Character {
    unsigned int textureId = 0;
    glm::ivec2 size{0, 0};     // bitmap width and rows, pixels
    glm::ivec2 bearing{0, 0};  // bitmap_left, bitmap_top, pixels
    int advance = 0;           // 1/64 pixel
    int atlasOffsetX = 0;      // texel column of the glyph's left edge
};

// What a text writer needs of an atlas to lay out glyph quads.
struct GlyphMetrics {
    const std::map<char, Character>& characters;
    unsigned int atlasWidth;
    unsigned int atlasHeight;
    int digitHeight;

    // Nullptr for a code the atlas does not hold (bytes 128 to 255).
    const Character* find(char c) const {
        const auto it = characters.find(c);
        return it == characters.end() ? nullptr : &it->second;
    }
};

// Appends the two triangles of glyph g with its bottom-left corner at (left, bottom) in
// pixels; z carries the index of the label the glyph belongs to.
void utils_appendGlyphQuad(std::vector<float>& vertices, float left, float bottom, float z, const Character& g,
                           const GlyphMetrics& metrics);

class CharTextureAtlas {
public:
    // Throws std::invalid_argument("Invalid font.") for a value outside the enumeration.
    CharTextureAtlas(Font font, int fontPixelSize);
    CharTextureAtlas(const CharTextureAtlas&) = delete;
    CharTextureAtlas& operator=(const CharTextureAtlas&) = delete;

    // Binds the atlas to texture unit GL_TEXTURE0 + `unit`.
    void activateAndBind(unsigned int unit) const;
    // A zero-filled record, after a message on standard error, for a code it does not hold.
    Character getCharacter(const char& c) const;
    GlyphMetrics metrics() const { return {m_characters, m_atlasWidth, m_atlasHeight, m_digitHeight}; }

    unsigned int textureId() const { return m_texture.name(); }
    int fontPixelSize() const { return m_fontPixelSize; }
    const std::map<char, Character>& characters() const { return m_characters; }
    unsigned int atlasWidth() const { return m_atlasWidth; }
    unsigned int atlasHeight() const { return m_atlasHeight; }
    int digitHeight() const { return m_digitHeight; }

private:
    void setupCharTextureAtlas();
    std::string m_fontName;
    int m_fontPixelSize;
    Texture m_texture;
    std::map<char, Character> m_characters;
    unsigned int m_atlasWidth = 0;
    unsigned int m_atlasHeight = 0;
    int m_digitHeight = 0;
};

}  // namespace kestrel
