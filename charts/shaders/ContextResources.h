// What the renderers of the GL contexts of one share group share, each made the first time
// it is asked for (with a context of the group current) and kept while a cell of the group
// holds it: the shader programs, the marker images, one glyph atlas per font and pixel size,
// and constant vertex buffers. Charts of one process share them: a new chart compiles
// nothing its neighbours compiled.
#pragma once

#include "charts/shaders/BufferObject.h"
#include "charts/shaders/CharTextureAtlas.h"
#include "charts/shaders/ShaderPrograms.h"
#include "charts/shaders/Texture.h"
#include "config/Settings.h"

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace kestrel {

class ContextResources {
public:
    ContextResources() = default;
    ContextResources(const ContextResources&) = delete;
    ContextResources& operator=(const ContextResources&) = delete;

    // Those of the share group named `group` (a context of it current), made when none lives;
    // they end with the last holder, a context of the group current then.
    static std::shared_ptr<ContextResources> ofShareGroup(const void* group);

    ShaderPrograms& programs() { return m_programs; }
    // Throws std::runtime_error when the image is missing or cannot be decoded.
    const Texture& markerTexture(ScatterShape shape);
    // Throws std::invalid_argument for a font outside the enumeration.
    CharTextureAtlas& glyphAtlas(Font font, int pixelSize);

    // The buffer of a constant vertex array (one with static storage: its address names it).
    template <std::size_t N>
    const BufferObject& constantVertices(const float (&vertices)[N]) {
        return constantVertices(vertices, sizeof(vertices));
    }

    // How many marker images and glyph atlases have been made so far.
    int markerTextureCount() const;
    int glyphAtlasCount() const { return static_cast<int>(m_atlases.size()); }

private:
    const BufferObject& constantVertices(const float* vertices, std::size_t bytes);

    ShaderPrograms m_programs;
    std::array<std::optional<Texture>, 4> m_markers;
    std::map<std::pair<Font, int>, CharTextureAtlas> m_atlases;
    std::map<const float*, BufferObject> m_constantVertices;
};

}  // namespace kestrel
