#include "charts/shaders/SeriesProgram.h"

SeriesProgram::SeriesProgram(QOpenGLFunctions_3_3_Core& gl, const std::string& vertexFile,
                             const std::string& fragmentFile, const std::string& geometryFile)
    : Program(gl, vertexFile, fragmentFile, geometryFile),
      m_projection(uniformLocation("NDCMatrix")),
      m_offset(uniformLocation("offset")),
      m_xDelta(uniformLocation("xDelta")),
      m_width(uniformLocation("width")),
      m_miterLimit(uniformLocation("miterLimit")),
      m_aspectRatio(uniformLocation("aspectRatio")),
      m_heightProportion(uniformLocation("yHeightProportion")),
      m_cellHeightShare(uniformLocation("subplotHeightProportion")),
      m_numVertices(uniformLocation("numVertices")) {}

void SeriesProgram::setView(const glm::mat4& projection, float xMin, float xDelta) const {
    set(m_projection, projection);
    set(m_offset, xMin);
    set(m_xDelta, xDelta);
}

void SeriesProgram::setMitredLine(const MitredLine& line) const {
    set(m_width, line.width);
    set(m_miterLimit, line.miterLimit);
    set(m_aspectRatio, line.aspectRatio);
    set(m_heightProportion, line.heightProportion);
    set(m_cellHeightShare, line.cellHeightShare);
    set(m_numVertices, line.numVertices);
}
