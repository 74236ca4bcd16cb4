#include "charts/shaders/CharTextureAtlas.h"
#include "config/FixedMessages.h"
#include "config/Messages.h"


#include <QByteArray>
#include <QFile>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

namespace kestrel {

namespace {

std::string fontName(Font font) {
    switch (font) {
        case Font::arial:
            return "arial";
        case Font::consola:
            return "consola";
    }
    throw std::invalid_argument(fixed_messages::kInvalidFont);
}

using FreeType = std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)>;
using FontFace = std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)>;

void loadGlyph(FT_Face face, unsigned long code, const std::string& font) {
    if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) {
        throw std::runtime_error("FreeType could not render character " + std::to_string(code) + " of the font \"" +
                                 font + "\".");
    }
}

}  // namespace

void utils_appendGlyphQuad(std::vector<float>& vertices, float left, float bottom, float z, const Character& g,
                           const GlyphMetrics& metrics) {
    const float w = static_cast<float>(g.size.x);
    const float h = static_cast<float>(g.size.y);
    const float atlasWidth = static_cast<float>(metrics.atlasWidth);
    // Half a texel in at the sides keeps neighbouring glyphs out of the sample.
    const float u0 = (static_cast<float>(g.atlasOffsetX) + 0.5f) / atlasWidth;
    const float u1 = (static_cast<float>(g.atlasOffsetX) + w - 0.5f) / atlasWidth;
    const float vBottom = h / static_cast<float>(metrics.atlasHeight);
    const float quad[] = {left,     bottom,     z, u0, vBottom, left,     bottom + h, z, u0, 0.0f,
                          left + w, bottom + h, z, u1, 0.0f,    left,     bottom,     z, u0, vBottom,
                          left + w, bottom + h, z, u1, 0.0f,    left + w, bottom,     z, u1, vBottom};
    vertices.insert(vertices.end(), std::begin(quad), std::end(quad));
}

CharTextureAtlas::CharTextureAtlas(Font font, int fontPixelSize)
    : m_fontName(fontName(font)), m_fontPixelSize(fontPixelSize) {
    setupCharTextureAtlas();
}

void CharTextureAtlas::setupCharTextureAtlas() {
    FT_Library newLibrary = nullptr;
    if (FT_Init_FreeType(&newLibrary) != 0) {
        throw std::runtime_error("FreeType could not be initialised.");
    }
    const FreeType library(newLibrary, &FT_Done_FreeType);
    QFile file(QString::fromUtf8((":/fonts/charts/fonts/" + m_fontName + ".ttf").c_str()));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("The font \"" + m_fontName + "\" is missing from the library's resources.");
    }
    const QByteArray fontData = file.readAll();
    file.close();

    FT_Face newFace = nullptr;
    if (FT_New_Memory_Face(library.get(), reinterpret_cast<const FT_Byte*>(fontData.constData()),
                           static_cast<FT_Long>(fontData.size()), 0, &newFace) != 0) {
        throw std::runtime_error("FreeType could not read the font \"" + m_fontName + "\".");
    }
    const FontFace fontFace(newFace, &FT_Done_Face);
    FT_Face face = fontFace.get();
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(m_fontPixelSize));
    m_atlasWidth = 0;
    m_atlasHeight = 0;
    for (unsigned long c = 0; c < 128; ++c) {
        loadGlyph(face, c, m_fontName);
        m_atlasWidth += face->glyph->bitmap.width;
        m_atlasHeight = std::max(m_atlasHeight, face->glyph->bitmap.rows);
    }

    m_texture.bind();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, static_cast<GLsizei>(m_atlasWidth),
                      static_cast<GLsizei>(m_atlasHeight), 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);

    int penX = 0;
    for (unsigned long c = 0; c < 128; ++c) {
        loadGlyph(face, c, m_fontName);
        const FT_GlyphSlot glyph = face->glyph;
        const int width = static_cast<int>(glyph->bitmap.width);
        const int rows = static_cast<int>(glyph->bitmap.rows);
        if (width > 0 && rows > 0) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, penX, 0, width, rows, GL_RED, GL_UNSIGNED_BYTE,
                                 glyph->bitmap.buffer);
        }
        m_characters.emplace(static_cast<char>(c),
                             Character{m_texture.name(),
                                       {width, rows},
                                       {glyph->bitmap_left, glyph->bitmap_top},
                                       static_cast<int>(glyph->advance.x),
                                       penX});
        penX += width;
    }

    loadGlyph(face, '1', m_fontName);
    m_digitHeight = static_cast<int>(face->glyph->bitmap.rows);

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void CharTextureAtlas::activateAndBind(unsigned int unit) const {
    glActiveTexture(GL_TEXTURE0 + unit);
    m_texture.bind();
}

Character CharTextureAtlas::getCharacter(const char& c) const {
    const auto it = m_characters.find(c);
    if (it == m_characters.end()) {
        utils_report(MessageKind::warning, std::string("Cannot find the character '") + c + "' in the atlas.");
        return {};
    }
    return it->second;
}

}  // namespace kestrel
