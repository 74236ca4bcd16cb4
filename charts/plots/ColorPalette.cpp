/*
 * Turns configured colours into a one-row texture and guards the byte indices that select from it.
 * Colours are resolved first, the constructor then checks the whole index series and uploads the
 * texture, and bind makes it available before a draw. Later index series only replace the view, so
 * they must pass check first.
 */
#include "charts/plots/ColorPalette.h"

#include "charts/shaders/SeriesProgram.h"
#include "config/ColorUtils.h"

#include <epoxy/gl.h>

#include <stdexcept>
#include <string>

namespace kestrel {

std::vector<glm::vec4> ColorPalette::colorsOf(const std::vector<std::vector<float>>& palette, bool indexed) {
    if (palette.size() > kMostColors) {
        throw std::invalid_argument("A palette holds at most 256 colours, not " + std::to_string(palette.size()) +
                                    ".");
    }
    // An empty palette is accepted without an index series and gives an empty list.
    if (indexed && palette.empty()) {
        throw std::invalid_argument("A colour index needs a palette: the settings' palette is empty.");
    }
    std::vector<glm::vec4> colors;
    for (const std::vector<float>& color : palette) {
        colors.push_back(utils_rgbaFromVector(color, ColorMessages::operation));
    }
    return colors;
}

ColorPalette::ColorPalette(std::vector<glm::vec4> colors, StdPtrVector<std::uint8_t> index)
    : m_colors(std::move(colors)), m_index(index) {
    if (!active()) {
        return;
    }
    // Checked before the texture is made, so a refused index creates no GL object.
    check(index.data, index.size, 0);
    m_texture = std::make_unique<Texture>();
    glActiveTexture(GL_TEXTURE0 + SeriesProgram::kPaletteUnit);
    m_texture->bind();
    // Nearest filtering returns a colour unblended with its neighbours. The default minifying
    // filter expects mipmaps, and with only level 0 uploaded the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, static_cast<GLsizei>(m_colors.size()), 1, 0, GL_RGBA, GL_FLOAT,
                 m_colors.data());
    glActiveTexture(GL_TEXTURE0);
}

// With three colours, indices 0 to 2 pass and 3 throws. Entries before from are taken as checked
// earlier.
void ColorPalette::check(const std::uint8_t* index, std::size_t count, std::size_t from) const {
    for (std::size_t i = from; i < count; ++i) {
        if (index[i] >= m_colors.size()) {
            throw std::invalid_argument("The colour index " + std::to_string(index[i]) + " of datapoint " +
                                        std::to_string(i) + " lies past the palette's " +
                                        std::to_string(m_colors.size()) + " colours.");
        }
    }
}

void ColorPalette::bind() const {
    if (!m_texture) {
        return;
    }
    glActiveTexture(GL_TEXTURE0 + SeriesProgram::kPaletteUnit);
    m_texture->bind();
    // Unit 0 is made active again so that later texture binds do not replace the palette.
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace kestrel
