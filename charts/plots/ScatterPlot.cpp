#include "charts/plots/ScatterPlot.h"

#include "charts/shaders/ScopedEnable.h"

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

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

const char* const kTexturePrefix = ":/scatterTexture/charts/plots/textures/";
const char* const kTextureFiles[] = {"circle.png", "triangle_up.png", "triangle_down.png", "cross.png"};
const float kQuadCorners[] = {-1, -1, -1, 1, 1, -1, -1, 1, 1, 1, 1, -1};

}  // namespace

std::string utils_scatterShapeEnumToStr(ScatterShape shape) {
    switch (shape) {
        case ScatterShape::circle:
            return "circle";
        case ScatterShape::triangleUp:
            return "triangleUp";
        case ScatterShape::triangleDown:
            return "triangleDown";
        case ScatterShape::cross:
            return "cross";
    }
    throw std::invalid_argument("Invalid candlestick mode.");
}

ScatterPlot::ScatterPlot(ShaderPrograms& programs, BackendScatterSettings settings,
                         ScatterIndices indices, StdPtrVector<float> y)
    : m_settings(std::move(settings)),
      m_program(programs.scatter()),
      m_data(std::move(indices), y),
      m_quadBuffer(kQuadCorners, sizeof(kQuadCorners), GL_STATIC_DRAW),
      m_textures{Texture(), Texture(), Texture(), Texture()} {
    // Each marker as the GPU reads it: its datapoint index (exact at any length) and value.
    struct Point {
        std::int32_t index;
        float value;
    };
    const StdPtrVector<int>& xIndices = m_data.xIndices();
    std::vector<Point> points(xIndices.size);
    for (std::size_t j = 0; j < points.size(); ++j) {
        points[j] = {xIndices.data[j], m_data.getYData().data[j]};
    }
    m_pointBuffer.upload(points.data(), points.size() * sizeof(Point), GL_STATIC_DRAW);
    m_vao.setInstanceAttributes(m_pointBuffer, {{0, 1, sizeof(Point), 0, true},
                                                {1, 1, sizeof(Point), sizeof(std::int32_t)}});
    m_quadBuffer.bind();
    m_vao.setVertexAttribute(2, 2);

    for (int shape = 0; shape < 4; ++shape) {
        loadTexture(m_textures[shape], std::string(kTexturePrefix) + kTextureFiles[shape]);
    }
}

void ScatterPlot::loadTexture(const Texture& texture, const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("The marker image \"" + path + "\" is missing from the library's resources.");
    }
    const QByteArray bytes = file.readAll();

    stbi_set_flip_vertically_on_load(1);
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.constData()),
                                                  static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        throw std::runtime_error("The marker image \"" + path + "\" could not be decoded.");
    }
    texture.bind();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    stbi_image_free(pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void ScatterPlot::draw(const FrameContext& frame) {
    const ScopedEnable depth(GL_DEPTH_TEST);
    m_program.bind();
    m_program.setView(frame.projection, frame.xOrigin, frame.yOrigin, frame.logY);
    m_program.setMarkers(m_settings.color, m_settings.options.fixedSize,
                         static_cast<float>(m_settings.options.markerSizeFixed),
                         static_cast<float>(m_settings.options.markerSizeFree), static_cast<float>(frame.aspectRatio));
    glActiveTexture(GL_TEXTURE0 + ScatterProgram::kTextureUnit);
    m_textures[static_cast<int>(m_settings.options.shape)].bind();
    m_vao.drawInstances(GL_TRIANGLES, 6, 0, static_cast<long long>(m_data.xIndices().size));
}

double ScatterPlot::markerHalfHeight(double viewWidth, double aspectRatio) const {
    // As the vertex stage sizes them: fixed markers in normalised units, free ones in
    // datapoint spacings across the view; both squared up by the aspect ratio.
    const ScatterSettings& s = m_settings.options;
    const double half = s.fixedSize ? s.markerSizeFixed : s.markerSizeFree * 2.0 / viewWidth;
    return half * aspectRatio;
}
