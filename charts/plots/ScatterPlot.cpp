#include "charts/plots/ScatterPlot.h"

#include "config/FatalError.h"
#include "scene/Camera.h"
#include "scene/LinkedSubplot.h"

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

#include <stdexcept>

namespace {

const char* const kTexturePrefix = ":/scatterTexture/charts/plots/textures/";
const char* const kTextureFiles[] = {"circle.png", "triangle_up.png", "triangle_down.png", "cross.png"};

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

ScatterPlot::ScatterPlot(BackendScatterSettings settings, SharedXData& xData, QOpenGLFunctions_3_3_Core& gl,
                         const ScatterX& x, const float* y, std::size_t count, LinkedSubplot& subplot)
    : m_settings(settings),
      m_gl(gl),
      m_program("scatterplot_vertex.shader", "scatterplot_fragment.shader", gl),
      m_data(x, y, count, xData),
      m_pointBuffer(gl),
      m_vao(gl),
      m_subplot(subplot),
      m_textures{Texture(gl), Texture(gl), Texture(gl), Texture(gl)},
      m_quadBuffer(gl) {
    initializeAllBuffers();
    setupTexture();
    m_program.setupAndBindProgram();
}

void ScatterPlot::initializeAllBuffers() {
    m_vao.setup();
    const StdPtrVector<int>& indices = m_data.xIndices();
    const double delta = m_subplot.m_jointPlotData.getDelta();
    std::vector<float> points(indices.size * 2);
    for (int j = 0; j < static_cast<int>(indices.size); ++j) {
        points[2 * j] = static_cast<float>(indices[j] * delta);
        points[2 * j + 1] = m_data.getYData()[j];
    }
    m_pointBuffer.upload(points.data(), points.size() * sizeof(float), GL_STATIC_DRAW);
    m_gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    m_gl.glEnableVertexAttribArray(0);
    m_gl.glVertexAttribDivisor(0, 1);
    m_quadBuffer.upload(m_quadCorners.data(), m_quadCorners.size() * sizeof(float), GL_STATIC_DRAW);
    m_gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    m_gl.glEnableVertexAttribArray(1);
}

void ScatterPlot::setupTexture() {
    for (int shape = 0; shape < 4; ++shape) {
        m_textures[shape].bind();
        loadTexture(std::string(kTexturePrefix) + kTextureFiles[shape]);
    }
    m_gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void ScatterPlot::loadTexture(const std::string& path) {
    m_gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        utils_exitWithMessage("CRITICAL ERROR: Failed to open resource file: " + path);
    }
    const QByteArray bytes = file.readAll();
    file.close();

    stbi_set_flip_vertically_on_load(1);
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.constData()),
                                                  static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        utils_exitWithMessage("CRITICAL ERROR: Failed to load png texture.");
    }
    m_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    stbi_image_free(pixels);
    m_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    m_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    m_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void ScatterPlot::draw(glm::mat4& ndcMatrix, Camera& camera) {
    m_gl.glEnable(GL_DEPTH_TEST);
    m_program.bind();
    m_program.setUniform1f("xDelta", static_cast<float>(m_subplot.m_jointPlotData.getDelta()));
    m_program.setUniformMatrix4fc("NDCMatrix", ndcMatrix);
    m_program.setUniform1f("offset", static_cast<float>(camera.m_xMin));
    m_program.setUniform4f("color", m_settings.color);
    m_program.setUniform1i("fixedSize", m_settings.fixedSize ? 1 : 0);
    m_program.setUniform1f("markerSizeFixed", static_cast<float>(m_settings.markerSizeFixed));
    m_program.setUniform1f("markerSizeFree", static_cast<float>(m_settings.markerSizeFree));
    m_program.setUniform1f("aspectRatio", static_cast<float>(camera.getAspectRatio()));
    m_vao.bind();

    const int shape = static_cast<int>(m_settings.shape);
    if (shape < 0 || shape > 3) {
        utils_exitWithMessage("CRITICAL ERROR: `shape` " + std::to_string(shape) +
                              " not recognised. This should be caught further up.");
    }
    m_gl.glActiveTexture(GL_TEXTURE1);
    m_textures[shape].bind();
    m_program.setUniform1i("shapeTexture", 1);
    m_gl.glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(m_data.xIndices().size));
    m_gl.glDisable(GL_DEPTH_TEST);
}
