// Tick label text of one linked subplot: one vertex buffer and one draw per axis per
// frame; the shader places each label at its tick.
#pragma once

#include "charts/axes/CharTextureAtlas.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/Program.h"
#include "charts/shaders/VertexArrayObject.h"

#include <glm/mat4x4.hpp>

#include <QOpenGLFunctions_3_3_Core>

#include <string>
#include <vector>

class Configs;
class LinkedSubplot;

class AxisTickLabels {
public:
    AxisTickLabels(Configs& configs, LinkedSubplot& subplot, QOpenGLFunctions_3_3_Core& gl);
    AxisTickLabels(const AxisTickLabels&) = delete;
    AxisTickLabels& operator=(const AxisTickLabels&) = delete;

    // Lays the labels out and uploads them; returns the number of characters written
    // (codes the atlas lacks are skipped), which is the count to draw.
    int xWriteTextToBuffer(const std::vector<std::string>& labels, int numChars);
    int yWriteTextToBuffer(const std::vector<std::string>& labels, int numChars);
    void drawXTickLabels(glm::mat4& transform, float startPos, float tickDelta, float axisPos, int numChars,
                         int startAtLowestIdx);
    void drawYTickLabels(glm::mat4& transform, float startPos, float tickDelta, float axisPos, int numChars,
                         int startAtLowestIdx, double heightProportion);

    // Vertices (x, y, label index, u, v) of every glyph, in pixels from each label's anchor:
    // x labels centred under their tick, y labels ending (axis on the left) or starting
    // (axis on the right) at the anchor. `written` receives the number of glyph quads.
    static std::vector<float> layoutLabels(const std::vector<std::string>& labels, const GlyphMetrics& metrics,
                                           bool isX, bool axisRight, int& written);

    int bufferCapacityFloats(bool isX) const { return isX ? m_xCapacity : m_yCapacity; }
    CharTextureAtlas& atlas() { return m_atlas; }

private:
    int writeTextToBuffer(const std::vector<std::string>& labels, BufferObject& vbo, int& capacity,
                          VertexArrayObject& vao, bool isX);
    void setupVAO(BufferObject& vbo, VertexArrayObject& vao);
    void draw(glm::mat4& transform, float startPos, float tickDelta, float axisPos, int numChars, int isX,
              int startAtLowestIdx, double yHeightProportion);

    Configs& m_configs;
    LinkedSubplot& m_linkedSubplot;
    QOpenGLFunctions_3_3_Core& m_gl;
    Program m_program;
    VertexArrayObject m_xVAO;
    VertexArrayObject m_yVAO;
    CharTextureAtlas m_atlas;
    BufferObject m_yVBO;
    BufferObject m_xVBO;
    // Capacities in floats; a buffer grows when a frame's labels need more.
    int m_yCapacity;
    int m_xCapacity;
};
