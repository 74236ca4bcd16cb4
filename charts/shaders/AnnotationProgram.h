// Annotations: markers, text boxes and glyphs anchored at datapoints and laid out in device
// pixels around them, so that they keep their size at every zoom. Glyphs are sampled from
// a glyph atlas on texture unit 3.
#pragma once

#include "charts/shaders/Program.h"

namespace kestrel {

class AnnotationProgram : public Program {
public:
    static constexpr int kTextureUnit = 3;

    AnnotationProgram();

    // `projection` places anchors; `pixelToNdc` turns device pixels into normalised units.
    void setView(const glm::mat4& projection, float pixelToNdcX, float pixelToNdcY) const;

private:
    int m_projection;
    int m_pixelToNdc;
};

}  // namespace kestrel
