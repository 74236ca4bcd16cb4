// Annotations: markers, text boxes and glyphs anchored at datapoints and laid out in device
// pixels around them, so that they keep their size at every zoom. Glyphs are sampled from
// a glyph atlas on texture unit 3.
#pragma once

#include "charts/shaders/Program.h"
#include "charts/shaders/VertexArrayObject.h"

namespace kestrel {

// A vertex as the program reads it: an anchor relative to the view's origin (x index, y in
// axis units, or whatever the projection maps), a move in device pixels, texture
// coordinates (a glyph's texels, or a shape's own -1..1 square), its colour and kind.
struct AnnotationVertex {
    float anchorX, anchorY;
    float offsetX, offsetY;
    float u, v;
    float r, g, b, a;
    float kind;
};
enum class AnnotationVertexKind { glyph = 0, solid = 1, disc = 2 };

class AnnotationProgram : public Program {
public:
    static constexpr int kTextureUnit = 3;

    AnnotationProgram();

    // Points the bound array's attributes at AnnotationVertex records of the bound buffer.
    static void describeVertices(VertexArrayObject& vao);

    // `projection` places anchors; `pixelToNdc` turns device pixels into normalised units.
    void setView(const glm::mat4& projection, float pixelToNdcX, float pixelToNdcY) const;

private:
    int m_projection;
    int m_pixelToNdc;
};

}  // namespace kestrel
