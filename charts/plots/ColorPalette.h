// Colours per datapoint: a view on the host's colour-index series (one byte a datapoint)
// into a palette of up to 256 colours, which the vertex stages read from a texture.
#pragma once

#include "charts/plots/StdPtrVector.h"
#include "charts/shaders/Texture.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace kestrel {

class ColorPalette {
public:
    static constexpr std::size_t kMostColors = 256;

    // The palette's colours, each checked as a colour of its kind; std::invalid_argument for
    // more than kMostColors, or for an index series without a palette.
    static std::vector<glm::vec4> colorsOf(const std::vector<std::vector<float>>& palette, bool indexed);

    // `index` null: no colours per datapoint. Refuses (std::invalid_argument) an index past
    // the palette.
    ColorPalette(std::vector<glm::vec4> colors, StdPtrVector<std::uint8_t> index);

    bool active() const { return m_index.data != nullptr; }
    const StdPtrVector<std::uint8_t>& index() const { return m_index; }
    std::uint8_t at(std::size_t i) const { return m_index.data != nullptr ? m_index.data[i] : 0; }
    // The series now holds `count` indices at `index`; those from `from` on are checked first.
    void check(const std::uint8_t* index, std::size_t count, std::size_t from) const;
    void setIndex(const std::uint8_t* index, std::size_t count) { m_index = {index, count}; }
    // Binds the palette's texture to the programs' palette unit (when active).
    void bind() const;

private:
    std::vector<glm::vec4> m_colors;
    StdPtrVector<std::uint8_t> m_index;
    std::unique_ptr<Texture> m_texture;  // made only for an active palette
};

}  // namespace kestrel
