// The legend of a linked subplot: a box in the top-right corner of its plot area with a
// colour swatch and a label per plot. Sizes are pixels, so it keeps its size on resize.
#pragma once

#include "charts/axes/CharTextureAtlas.h"
#include "charts/axes/LegendItemGlm.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/Program.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"

#include <glm/vec2.hpp>

#include <QOpenGLFunctions_3_3_Core>

#include <string>
#include <vector>

class Camera;
class Configs;
class LinkedSubplot;

class Legend {
public:
    Legend(std::vector<LegendItemGlm> items, LinkedSubplot& subplot, Configs& configs, QOpenGLFunctions_3_3_Core& gl,
           BackendLegendSettings settings);
    Legend(const Legend&) = delete;
    Legend& operator=(const Legend&) = delete;

    void setupBoxBuffer();
    void setupTextBuffer();
    void setLabelsAndBoxSize();
    // Writes the text quads; returns (widest label, tallest glyph) in pixels.
    glm::vec2 writeLabelsToBuffer(const std::vector<std::string>& labels, int numChars);
    void draw(Camera& camera);

    // Box size in pixels for labels of the given widest width and tallest glyph.
    static glm::vec2 boxSize(const BackendLegendSettings& settings, float labelWidth, float labelHeight, int numItems);
    // Glyph quads of the labels (codes the atlas lacks are skipped), the number written, and
    // (widest label, tallest glyph) in pixels.
    static std::vector<float> layoutLabels(const std::vector<std::string>& labels, const GlyphMetrics& metrics,
                                           int& written, glm::vec2& extent);

    const std::vector<LegendItemGlm>& items() const { return m_items; }
    glm::vec2 boxPixels() const { return {m_boxWidth, m_boxHeight}; }
    float labelHeight() const { return m_labelHeight; }

private:
    std::vector<LegendItemGlm> m_items;
    int m_totalChars = 0;
    float m_labelWidth = 0.0f;
    float m_labelHeight = 0.0f;
    float m_boxWidth = 0.0f;
    float m_boxHeight = 0.0f;
    LinkedSubplot& m_linkedSubplot;
    Configs& m_configs;
    QOpenGLFunctions_3_3_Core& m_gl;
    VertexArrayObject m_boxVAO;
    VertexArrayObject m_textVAO;
    Program m_boxProgram;
    Program m_textProgram;
    CharTextureAtlas m_atlas;
    BackendLegendSettings m_settings;
    BufferObject m_boxVBO;
    BufferObject m_textVBO;
};
