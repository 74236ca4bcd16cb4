// The faces the text of one font at one pixel size is drawn from: the compiled-in font
// first, then the system's fonts for the characters it lacks, each opened once when a
// character first needs it.
#pragma once

#include "charts/shaders/FontFallback.h"
#include "config/Settings.h"

#include <QByteArray>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrel {

class FontFaces {
public:
    // Throws std::invalid_argument("Invalid font.") for a value outside the enumeration.
    FontFaces(Font font, int pixelSize);
    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;

    // The face that draws `codepoint`: 0 (the font's own) when it has it, else a fallback;
    // nullopt when no installed font has it.
    std::optional<int> faceFor(char32_t codepoint);
    FT_Face face(int i) const { return m_faces[static_cast<std::size_t>(i)].ft.get(); }
    hb_font_t* shapingFont(int i) const { return m_faces[static_cast<std::size_t>(i)].hb.get(); }
    int pixelSize() const { return m_pixelSize; }
    const std::string& name() const { return m_name; }

private:
    struct Face {
        std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> ft;
        std::unique_ptr<hb_font_t, decltype(&hb_font_destroy)> hb;
        std::optional<FontFile> file;  // nullopt for the compiled-in font
    };
    Face open(FT_Face face, std::optional<FontFile> file) const;
    std::optional<int> fallbackFor(char32_t codepoint);

    std::string m_name;
    int m_pixelSize;
    QByteArray m_fontData;  // FreeType reads the compiled-in face from it for as long as it lives
    std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> m_library;
    std::vector<Face> m_faces;  // after the library: destroyed before it
    std::unordered_map<char32_t, std::optional<int>> m_chosen;
    std::array<bool, 128> m_ownAscii{};  // the codes below 128 the compiled-in face has
};

}  // namespace kestrel
