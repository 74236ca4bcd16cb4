// Tags on a linked subplot's y axis: a box in the axis margin at a value, with the value's
// text, and a line across the pane at it (dashed or solid). The newest price of candles and
// labelled price lines stand there; a tag follows its value each frame.
#pragma once

#include "charts/FrameContext.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/ContextResources.h"
#include "charts/shaders/VertexArrayObject.h"

#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace kestrel {

class AnnotationProgram;

struct PriceTag {
    double value = 0.0;
    std::string text;       // in the box on the axis
    std::string lineLabel;  // above the line at the pane's left, when given
    glm::vec4 boxColor{};
    glm::vec4 textColor{};
    glm::vec4 lineColor{};
    double lineWidth = 1.0;  // logical pixels; 0: no line
    bool dashed = true;
};

class PriceTags {
public:
    PriceTags(ContextResources& resources, Font font, int fontSize);
    PriceTags(const PriceTags&) = delete;
    PriceTags& operator=(const PriceTags&) = delete;

    // The lines in the plot pane, drawn with its viewport set.
    void drawLines(const FrameContext& frame, double pixelRatio, const std::vector<PriceTag>& tags);
    // The boxes in the axis margin, drawn with the y-axis viewport (the band across the whole
    // cell) set; `axisRight`: the margin is right of the pane.
    void drawBoxes(const FrameContext& frame, double pixelRatio, bool axisRight, const std::vector<PriceTag>& tags);

    // Logical pixels of padding around a tag's text.
    static constexpr double kPad = 3.0;
    static constexpr double kDash = 5.0;

private:
    struct Vertex {
        float anchorX, anchorY;
        float offsetX, offsetY;
        float u, v;
        float r, g, b, a;
        float kind;
    };
    void drawVertices(const glm::mat4& projection, float pixelToNdcX, float pixelToNdcY, const CharTextureAtlas& atlas);
    void appendText(const std::string& text, const CharTextureAtlas& atlas, float ax, float ay, float left,
                    float middle, const glm::vec4& color);
    void appendQuad(float ax, float ay, float x0, float y0, float x1, float y1, const glm::vec4& color);

    ContextResources& m_resources;
    const AnnotationProgram& m_program;
    Font m_font;
    int m_fontSize;
    std::vector<Vertex> m_vertices;
    VertexArrayObject m_vao;
    BufferObject m_buffer;
};

}  // namespace kestrel
