// The scatter plot's program: textured marker quads, one instance per point.
#pragma once

#include "charts/shaders/SeriesProgram.h"

namespace kestrel {

class ScatterProgram : public SeriesProgram {
public:
    // The marker texture is read from this texture unit.
    static constexpr int kTextureUnit = 1;

    ScatterProgram();

    // `fixedSize` selects the size that applies; the aspect ratio keeps markers square.
    void setMarkers(const glm::vec4& color, bool fixedSize, float sizeFixed, float sizeFree, float aspectRatio) const;

private:
    int m_color;
    int m_fixedSize;
    int m_sizeFixed;
    int m_sizeFree;
    int m_aspectRatio;
};

}  // namespace kestrel
