// Base of the programs that place datapoints: datapoint i of a series sits at x = i * delta,
// shifted by the view's x minimum and projected into the band. The mitred-line geometry
// stage that the line and candlestick line modes share is set up here too.
#pragma once

#include "charts/shaders/Program.h"

// Uniforms of the mitred-line geometry stage.
struct MitredLine {
    float width;             // as a share of the band's normalised height
    float miterLimit;
    float aspectRatio;       // plot-area width over band height, in pixels
    float heightProportion;  // the band's share of the plot stack
    float cellHeightShare;   // the cell's share of its window's height
    int numVertices;
};

class SeriesProgram : public Program {
public:
    SeriesProgram(QOpenGLFunctions_3_3_Core& gl, const std::string& vertexFile, const std::string& fragmentFile,
                  const std::string& geometryFile = {});

    void setView(const glm::mat4& projection, float xMin, float xDelta) const;
    void setMitredLine(const MitredLine& line) const;

private:
    int m_projection;
    int m_offset;
    int m_xDelta;
    int m_width;
    int m_miterLimit;
    int m_aspectRatio;
    int m_heightProportion;
    int m_cellHeightShare;
    int m_numVertices;
};
