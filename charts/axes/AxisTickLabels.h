// Tick label text of one linked subplot: one vertex buffer and one draw per axis per
// frame; the shader places each label at its tick.
#pragma once

#include "charts/FrameContext.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/CharTextureAtlas.h"
#include "charts/shaders/ContextResources.h"
#include "charts/shaders/VertexArrayObject.h"
#include "charts/shaders/TickPlacedProgram.h"
#include "charts/shaders/TickLabelProgram.h"

#include <glm/mat4x4.hpp>

#include <optional>
#include <string>
#include <vector>

namespace kestrel {

class AxisTickLabels {
public:
    AxisTickLabels(ContextResources& resources, Font font, int fontPixelSize, bool axisRight);
    AxisTickLabels(const AxisTickLabels&) = delete;
    AxisTickLabels& operator=(const AxisTickLabels&) = delete;

    // Lays the labels out, uploads them and draws them at the ticks `placement` gives.
    // `shifts`: pixels each x label moves right of its tick (none: no label moves).
    void draw(const FrameContext& frame, const glm::mat4& transform, const std::vector<std::string>& labels,
              const TickPlacement& placement, const glm::vec4& color, const std::vector<float>& shifts = {});

    // Vertices (x, y, label index, u, v) of every glyph, in pixels from each label's anchor:
    // x labels centred under their tick, y labels ending (axis on the left) or starting
    // (axis on the right) at the anchor. `written` receives the number of glyph quads.
    static std::vector<float> layoutLabels(const std::vector<std::string>& labels, GlyphSource& glyphs,
                                           bool isX, bool axisRight, int& written,
                                           const std::vector<float>& shifts = {});

    // The advance of a digit, in pixels: a measure of room for labels.
    double digitAdvance() const;
    // Width in pixels of the widest label: from its anchor to its far end.
    double widestLabel(const std::vector<std::string>& labels) const;

    // Glyphs of another size (a frame drawn at another pixel ratio), from the context's atlases.
    void setFontPixelSize(int fontPixelSize);

    int bufferCapacityFloats(bool isX) const { return (isX ? m_x : m_y).capacity; }
    CharTextureAtlas& atlas() const { return *m_atlas; }

private:
    struct TextBuffer {
        TextBuffer();
        BufferObject vbo;
        VertexArrayObject vao;
        int capacity;  // floats; made and grown when a frame's labels need more
    };

    // Returns the number of glyph quads written.
    int write(TextBuffer& buffer, const std::vector<std::string>& labels, bool isX, const std::vector<float>& shifts);
    const TickLabelProgram& m_program;
    bool m_axisRight;
    Font m_font;
    ContextResources& m_resources;
    CharTextureAtlas* m_atlas = nullptr;
    TextBuffer m_x;
    TextBuffer m_y;
};

}  // namespace kestrel
