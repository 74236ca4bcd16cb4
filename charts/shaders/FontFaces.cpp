/*
 * Opens the compiled-in font as face 0 and appends system faces as characters need them, each a
 * FreeType face paired with a HarfBuzz font. faceFor() tries the font itself, then the remembered
 * choices, and calls fallbackFor() on a character's first miss. Faces are appended and not
 * removed, so an index once given out stays valid.
 */
#include "charts/shaders/FontFaces.h"

#include "config/FixedMessages.h"
#include "config/OptionNames.h"

#include <QFile>

#include <hb-ft.h>

#include <stdexcept>

namespace kestrel {

namespace {

// The name its compiled-in file goes by: the option's own.
std::string fontName(Font font) {
    for (const auto& [name, value] : kFontNames) {
        if (value == font) {
            return name;
        }
    }
    // Reached for a value the table lacks. m_name is initialised before m_library, so this throws
    // before FreeType is started.
    throw std::invalid_argument(fixed_messages::kInvalidFont);
}

FT_Library newLibrary() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        throw std::runtime_error("FreeType could not be initialised.");
    }
    return library;
}

}  // namespace

FontFaces::FontFaces(Font font, int pixelSize)
    : m_name(fontName(font)), m_pixelSize(pixelSize), m_library(newLibrary(), &FT_Done_FreeType) {
    QFile file(QString::fromStdString(":/fonts/charts/fonts/" + m_name + ".ttf"));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("The font \"" + m_name + "\" is missing from the library's resources.");
    }
    m_fontData = file.readAll();
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(m_library.get(), reinterpret_cast<const FT_Byte*>(m_fontData.constData()),
                           static_cast<FT_Long>(m_fontData.size()), 0, &face) != 0) {
        throw std::runtime_error("FreeType could not read the font \"" + m_name + "\".");
    }
    m_faces.push_back(open(face, std::nullopt));
    for (char32_t c = 0; c < m_ownAscii.size(); ++c) {
        m_ownAscii[c] = FT_Get_Char_Index(face, c) != 0;
    }
}

// Takes ownership of `face`. The size is set first because HarfBuzz reads its scale from the face
// when the font is created, and that font holds its own reference to the face.
FontFaces::Face FontFaces::open(FT_Face face, std::optional<FontFile> file) const {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(m_pixelSize));
    Face opened{{face, &FT_Done_Face}, {hb_ft_font_create_referenced(face), &hb_font_destroy}, std::move(file)};
    // Hinted advances, as the glyphs are rendered: whole pixels, so text sits on the pixel grid.
    hb_ft_font_set_load_flags(opened.hb.get(), FT_LOAD_DEFAULT);
    return opened;
}

std::optional<int> FontFaces::faceFor(char32_t codepoint) {
    // 'A' (65) is answered from the table, while U+00E9 (233) asks FreeType each time.
    if (codepoint < m_ownAscii.size() ? m_ownAscii[codepoint] : FT_Get_Char_Index(face(0), codepoint) != 0) {
        return 0;
    }
    auto it = m_chosen.find(codepoint);
    if (it == m_chosen.end()) {
        // A nullopt is stored as well, so a character no font has is searched for only once.
        it = m_chosen.emplace(codepoint, fallbackFor(codepoint)).first;
    }
    return it->second;
}

std::optional<int> FontFaces::fallbackFor(char32_t codepoint) {
    // Starts at 1 because faceFor() has already ruled out face 0. Reusing an open face avoids a
    // system lookup.
    for (std::size_t i = 1; i < m_faces.size(); ++i) {
        if (FT_Get_Char_Index(m_faces[i].ft.get(), codepoint) != 0) {
            return static_cast<int>(i);
        }
    }
    const std::optional<FontFile> file = FontFallback::fileFor(codepoint);
    if (!file) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < m_faces.size(); ++i) {
        if (m_faces[i].file == file) {
            return std::nullopt;  // the file claims the character but its face maps no glyph to it
        }
    }
    FT_Face face = nullptr;
    if (FT_New_Face(m_library.get(), file->path.c_str(), file->faceIndex, &face) != 0) {
        return std::nullopt;
    }
    // Kept even when the check below fails: the file comparison above then finds it for later
    // characters, and the file is not opened again.
    m_faces.push_back(open(face, file));
    if (FT_Get_Char_Index(face, codepoint) == 0) {
        return std::nullopt;
    }
    return static_cast<int>(m_faces.size() - 1);
}

}  // namespace kestrel
