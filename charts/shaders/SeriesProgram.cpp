/*
 * Looks up the uniforms shared by the datapoint programs and writes them in three groups: view,
 * placement and mitred line. A uniform that the linked stages do not use gets location -1 and GL
 * ignores its writes, so one base serves programs with different stages.
 */
#include "charts/shaders/SeriesProgram.h"

namespace kestrel {

SeriesProgram::SeriesProgram(const std::string& vertexFile,
                             const std::string& fragmentFile, const std::string& geometryFile)
    : Program(vertexFile, fragmentFile, geometryFile),
      m_projection(uniformLocation("NDCMatrix")),
      m_xOrigin(uniformLocation("xOrigin")),
      m_yOrigin(uniformLocation("yOrigin")),
      m_logScale(uniformLocation("logScale")),
      m_firstX(uniformLocation("firstX")),
      m_spacing(uniformLocation("spacing")),
      m_firstVertex(uniformLocation("firstVertex")),
      m_width(uniformLocation("width")),
      m_miterLimit(uniformLocation("miterLimit")),
      m_aspectRatio(uniformLocation("aspectRatio")),
      m_heightProportion(uniformLocation("yHeightProportion")),
      m_cellHeightShare(uniformLocation("subplotHeightProportion")),
      m_numVertices(uniformLocation("numVertices")) {}

// The argument's type picks the overload of set: xOrigin goes out as an int, yOrigin as a float.
// GL rejects a write whose type differs from the uniform's, so a type changed here must change in
// the shaders too.
void SeriesProgram::setView(const glm::mat4& projection, int xOrigin, float yOrigin, bool logScale) const {
    set(m_projection, projection);
    set(m_xOrigin, xOrigin);
    set(m_yOrigin, yOrigin);
    set(m_logScale, logScale ? 1 : 0);
}

void SeriesProgram::setPlacement(const EvenPlacement& placement) const {
    set(m_firstX, placement.firstX);
    set(m_spacing, placement.spacing);
    set(m_firstVertex, placement.firstVertex);
}

void SeriesProgram::setMitredLine(const MitredLine& line) const {
    set(m_width, line.width);
    set(m_miterLimit, line.miterLimit);
    set(m_aspectRatio, line.aspectRatio);
    set(m_heightProportion, line.heightProportion);
    set(m_cellHeightShare, line.cellHeightShare);
    set(m_numVertices, line.numVertices);
}

}  // namespace kestrel
