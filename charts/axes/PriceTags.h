// Tags on a linked subplot's y axis: a box in the axis margin at a value, with the value's
// text, and a line across the pane at it (dashed or solid). The newest price of candles and
// labelled price lines stand there; a tag follows its value each frame.
#pragma once

#include "charts/FrameContext.h"
#include "charts/shaders/AnnotationProgram.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/ContextResources.h"
#include "charts/shaders/VertexArrayObject.h"

#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace kestrel {

struct PriceTag {
    double value = 0.0;
    std::string text;       // in the box on the axis
    std::string lineLabel;  // above the line at the pane's left, when given
    glm::vec4 boxColor{};
    glm::vec4 textColor{};
    glm::vec4 lineColor{};
    double lineWidth = 1.0;  // logical pixels; 0: no line
    bool dashed = true;
    bool boxed = true;  // false: a line alone (a guide), no box on the axis
};

class PriceTags {
public:
    PriceTags(ContextResources& resources, Font font, int fontSize);
    PriceTags(const PriceTags&) = delete;
    PriceTags& operator=(const PriceTags&) = delete;

    // The lines in the plot pane, drawn with its viewport set.
    void drawLines(const FrameContext& frame, double pixelRatio, const std::vector<PriceTag>& tags);
    // The boxes in the axis margin, drawn with the y-axis viewport (the band across the whole
    // cell) set; `axisRight`: the margin is right of the pane. A box wider than the margin
    // reaches into the pane rather than widen it, so tags never move the pane's edge.
    void drawBoxes(const FrameContext& frame, double pixelRatio, bool axisRight, const std::vector<PriceTag>& tags);

    // Logical pixels of padding around a tag's text.
    static constexpr double kPad = 3.0;
    static constexpr double kDash = 5.0;

private:
    void draw(const glm::mat4& projection, float pixelToNdcX, float pixelToNdcY, CharTextureAtlas& atlas);

    ContextResources& m_resources;
    const AnnotationProgram& m_program;
    Font m_font;
    int m_fontSize;
    std::vector<AnnotationVertex> m_vertices;
    VertexArrayObject m_vao;
    BufferObject m_buffer;
};

}  // namespace kestrel
