/*
 * Makes GL objects on first request and hands out references, so renderers in one share group
 * reuse a single copy. ofShareGroup() finds the group's instance through weak pointers, which
 * leaves its lifetime to the callers' shared pointers. Each getter looks in its own container and
 * builds in place on a miss. The references stay valid as long as the instance, because map nodes
 * do not move and made entries are not erased.
 */
#include "charts/shaders/ContextResources.h"

#include "config/BackendSettings.h"

#include <QByteArray>
#include <QFile>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

namespace kestrel {

namespace {

const char* const kMarkerPrefix = ":/scatterTexture/charts/plots/textures/";
// Indexed by the numeric value of ScatterShape, so the order here has to match the enumeration's.
const char* const kMarkerFiles[] = {"circle.png", "triangle_up.png", "triangle_down.png", "cross.png"};

// The RGBA pixels of a PNG in the resources into `texture`, rows bottom up as GL reads them.
void loadMarker(const Texture& texture, const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("The marker image \"" + path + "\" is missing from the library's resources.");
    }
    const QByteArray bytes = file.readAll();
    stbi_set_flip_vertically_on_load(1);
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 makes stb return four channels whatever the PNG holds, as the GL_RGBA upload
    // needs. The unique_ptr frees the pixels on the error path too.
    const std::unique_ptr<unsigned char, decltype(&stbi_image_free)> pixels(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.constData()), static_cast<int>(bytes.size()),
                              &width, &height, &channels, 4),
        &stbi_image_free);
    if (!pixels) {
        throw std::runtime_error("The marker image \"" + path + "\" could not be decoded.");
    }
    texture.bind();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

}  // namespace

std::shared_ptr<ContextResources> ContextResources::ofShareGroup(const void* group) {
    // The GUI thread's alone: every context lives there.
    static std::map<const void*, std::weak_ptr<ContextResources>> groups;
    // Drops groups whose last holder has gone, so the map does not grow as groups come and go.
    for (auto it = groups.begin(); it != groups.end();) {
        it = it->second.expired() ? groups.erase(it) : std::next(it);
    }
    // A new group gets an empty weak pointer here; its lock() gives null and leads to the creation
    // below.
    std::weak_ptr<ContextResources>& held = groups[group];
    std::shared_ptr<ContextResources> resources = held.lock();
    if (!resources) {
        resources = std::make_shared<ContextResources>();
        held = resources;
    }
    return resources;
}

const Texture& ContextResources::markerTexture(ScatterShape shape) {
    utils_scatterShapeEnumToStr(shape);
    const int index = static_cast<int>(shape);
    std::optional<Texture>& slot = m_markers[static_cast<std::size_t>(index)];
    if (!slot) {
        slot.emplace();
        try {
            loadMarker(*slot, std::string(kMarkerPrefix) + kMarkerFiles[index]);
        } catch (...) {
            // Without the reset the slot would keep a texture with no image, and the next call
            // would return it instead of trying the load again.
            slot.reset();
            throw;
        }
    }
    return *slot;
}

CharTextureAtlas& ContextResources::glyphAtlas(Font font, int pixelSize) {
    const std::pair key{font, pixelSize};
    auto it = m_atlases.find(key);
    if (it == m_atlases.end()) {
        // try_emplace constructs the atlas inside its map node, as it can be neither copied nor
        // moved. If the constructor throws, no entry remains.
        it = m_atlases.try_emplace(key, font, pixelSize).first;
    }
    return it->second;
}

// The address alone is the key, so contents are uploaded once and later changes to the array go
// unnoticed. An array on the stack could reuse an address and be given another array's buffer.
const BufferObject& ContextResources::constantVertices(const float* vertices, std::size_t bytes) {
    auto it = m_constantVertices.find(vertices);
    if (it == m_constantVertices.end()) {
        // The first `vertices` is the key; the second, with the size and usage, goes to the
        // BufferObject constructor.
        it = m_constantVertices.try_emplace(vertices, vertices, bytes, GL_STATIC_DRAW).first;
    }
    return it->second;
}

int ContextResources::markerTextureCount() const {
    return static_cast<int>(std::count_if(m_markers.begin(), m_markers.end(), [](const auto& m) { return m.has_value(); }));
}

}  // namespace kestrel
