// Base of the programs that place datapoints: positions reach the GPU relative to an origin
// near the view (an index for x, a value for y) and are projected into the band. The
// mitred-line geometry stage that the line and candlestick line modes share is set up here
// too.
#pragma once

#include "charts/shaders/Program.h"

namespace kestrel {

// Uniforms of the mitred-line geometry stage.
struct MitredLine {
    float width;             // as a share of the band's normalised height
    float miterLimit;
    float aspectRatio;       // plot-area width over band height, in pixels
    float heightProportion;  // the band's share of the plot stack
    float cellHeightShare;   // the cell's share of its window's height
    int numVertices;
};

// Where the k-th instance (or vertex) of an evenly spaced draw stands: at firstX + k *
// spacing, relative to the view's origin; line modes count k from `firstVertex`.
struct EvenPlacement {
    float firstX;
    float spacing;
    int firstVertex;
};

class SeriesProgram : public Program {
public:
    // The texture unit of a palette of colours per datapoint.
    static constexpr int kPaletteUnit = 3;

    SeriesProgram(const std::string& vertexFile, const std::string& fragmentFile,
                  const std::string& geometryFile = {});

    // The projection of relative positions, and the origin they are relative to; on a log
    // scale the stages place log10 of the values (the origin is one too).
    void setView(const glm::mat4& projection, int xOrigin, float yOrigin, bool logScale) const;
    void setPlacement(const EvenPlacement& placement) const;
    void setMitredLine(const MitredLine& line) const;

private:
    int m_projection;
    int m_xOrigin;
    int m_yOrigin;
    int m_logScale;
    int m_firstX;
    int m_spacing;
    int m_firstVertex;
    int m_width;
    int m_miterLimit;
    int m_aspectRatio;
    int m_heightProportion;
    int m_cellHeightShare;
    int m_numVertices;
};

}  // namespace kestrel
