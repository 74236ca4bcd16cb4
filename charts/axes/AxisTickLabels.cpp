/*
 * Turns tick label strings into glyph quads and draws one axis' labels with a single call. Drawing
 * picks that axis' buffer, lays the strings out, uploads the vertices and leaves it to the shader
 * to move each quad to its tick by the label index stored in its vertices. Measuring shapes text
 * with the same atlas as drawing, so a new font size changes both together. Buffers are refilled
 * at each draw and grow when the text needs more room.
 */
#include "charts/axes/AxisTickLabels.h"

#include "charts/shaders/ScopedEnable.h"
#include "charts/shaders/TickLabelProgram.h"

#include <algorithm>

namespace kestrel {

namespace {

// Position and label index (three floats), then texture coordinates (two); the attribute offsets
// below rely on this layout.
constexpr int kFloatsPerVertex = 5;

}  // namespace

AxisTickLabels::TextBuffer::TextBuffer() : vbo(), vao(), capacity(0) {
    // The store is made by the first labels written, sized for them.
    vao.bind();
    // Bound before the attributes are set, because each attribute records the array buffer bound
    // at that moment.
    vbo.bind();
    vao.setVertexAttribute(0, 3, kFloatsPerVertex * sizeof(float), 0);
    vao.setVertexAttribute(1, 2, kFloatsPerVertex * sizeof(float), 3 * sizeof(float));
    glBindVertexArray(0);
}

AxisTickLabels::AxisTickLabels(ContextResources& resources, Font font, int fontPixelSize, bool axisRight)
    : m_program(resources.programs().get<TickLabelProgram>()),
      m_axisRight(axisRight),
      m_font(font),
      m_resources(resources) {
    // Sets m_atlas, which is null until here and which measuring and drawing dereference without a
    // check.
    setFontPixelSize(fontPixelSize);
}

double AxisTickLabels::digitAdvance() const { return m_atlas->advance("0"); }

void AxisTickLabels::setFontPixelSize(int fontPixelSize) {
    // Text already in the buffers keeps the old atlas' coordinates, which does no harm because
    // draw writes its buffer again before using it.
    m_atlas = &m_resources.glyphAtlas(m_font, fontPixelSize);
}

std::vector<float> AxisTickLabels::layoutLabels(const std::vector<std::string>& labels, GlyphSource& glyphs,
                                                bool isX, bool axisRight, int& written,
                                                const std::vector<float>& shifts) {
    std::vector<float> vertices;
    written = 0;
    const int digitHeight = glyphs.digitHeight();
    for (std::size_t j = 0; j < labels.size(); ++j) {
        const ShapedText shaped = glyphs.shape(labels[j]);
        const InkSpan ink = utils_inkSpan(shaped);
        // x labels centre their ink under the tick (to a whole pixel: glyphs stay sharp); y labels
        // on the left end their ink at the axis.
        float offset = 0.0f;
        if (isX) {
            // Ink from 1 to 30 gives an offset of -15, not -15.5.
            offset = (j < shifts.size() ? shifts[j] : 0.0f) - static_cast<float>((ink.left + ink.right) / 2);
        } else if (!axisRight) {
            offset = -static_cast<float>(ink.right);
        }
        for (const PlacedGlyph& placed : shaped.glyphs) {
            const Glyph& g = *placed.glyph;
            const float left = offset + static_cast<float>(placed.x + g.bearing.x);
            const int rise = placed.y + g.bearing.y - g.size.y;  // the glyph's bottom above the baseline
            // With a digit height of 9 and a rise of 0, an x label's bottom is at -9, so its
            // digits hang from the anchor, and a y label's is at -4.5, centred on it.
            const float bottom = isX ? static_cast<float>(rise - digitHeight) : static_cast<float>(rise) - 0.5f * digitHeight;
            // The index counts empty labels too, so a label left blank does not move later ones to
            // the wrong tick.
            utils_appendGlyphQuad(vertices, left, bottom, static_cast<float>(j), g);
            ++written;
        }
    }
    return vertices;
}

double AxisTickLabels::widestLabel(const std::vector<std::string>& labels) const {
    double widest = 0.0;
    for (const std::string& label : labels) {
        widest = std::max(widest, static_cast<double>(utils_inkSpan(m_atlas->shape(label)).right));
    }
    return widest;
}

int AxisTickLabels::write(TextBuffer& buffer, const std::vector<std::string>& labels, bool isX,
                          const std::vector<float>& shifts) {
    int written = 0;
    const std::vector<float> vertices = layoutLabels(labels, *m_atlas, isX, m_axisRight, written, shifts);
    const int needed = static_cast<int>(vertices.size());
    if (needed > buffer.capacity) {
        // More text than the buffer holds: grow it (with room for labels a little longer
        // later) rather than write past its end.
        buffer.capacity = std::max(needed + needed / 2, 2 * buffer.capacity);
        buffer.vbo.upload(nullptr, static_cast<std::size_t>(buffer.capacity) * sizeof(float), GL_DYNAMIC_DRAW);
    }
    // The write below goes to whichever buffer is bound. Floats of an earlier, longer text may
    // remain past its end, but the draw count stops before them.
    buffer.vbo.bind();
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                         vertices.data());
    return written;
}

void AxisTickLabels::draw(const FrameContext& frame, const glm::mat4& transform,
                          const std::vector<std::string>& labels, const TickPlacement& placement,
                          const glm::vec4& color, const std::vector<float>& shifts) {
    TextBuffer& buffer = placement.isX ? m_x : m_y;
    const int numChars = write(buffer, labels, placement.isX, shifts);

    // Scales pixels to clip units without moving them, as offsets are relative to the tick: in a
    // window 800 wide, 10 pixels become 0.025.
    glm::mat4 pixelProjection(0.0f);
    pixelProjection[0][0] = 2.0f / static_cast<float>(frame.windowWidth);
    pixelProjection[1][1] = 2.0f / static_cast<float>(frame.windowHeight);
    pixelProjection[2][2] = 1.0f;
    pixelProjection[3][3] = 1.0f;

    const ScopedEnable blend(GL_BLEND);
    m_atlas->activateAndBind(TickLabelProgram::kTextureUnit);
    m_program.bind();
    m_program.setTransform(transform);
    m_program.setPlacement(placement);
    m_program.setText(pixelProjection, color, placement.isX ? 1.0f : static_cast<float>(frame.heightProportion));
    GLint viewport[4] = {0, 0, 1, 1};
    // Asked of GL because the x and y axes are drawn in different viewports.
    glGetIntegerv(GL_VIEWPORT, viewport);
    // A y label is centred on its tick: its edges lie half a pixel off when a digit's height is odd.
    const bool halfOff = !placement.isX && m_atlas->digitHeight() % 2 != 0;
    m_program.setPixelGrid({static_cast<float>(viewport[2]), static_cast<float>(viewport[3])}, halfOff ? 0.5f : 0.0f);
    buffer.vao.bind();
    glDrawArrays(GL_TRIANGLES, 0, 6 * numChars);
    glBindVertexArray(0);
}

}  // namespace kestrel
