/*
 * Looks the placement uniforms up once, at construction, so that each later call only writes
 * values through the kept locations.
 */
#include "charts/shaders/TickPlacedProgram.h"

#include <algorithm>

namespace kestrel {

TickPlacedProgram::TickPlacedProgram(const std::string& vertexFile,
                                     const std::string& fragmentFile)
    : Program(vertexFile, fragmentFile),
      m_transform(uniformLocation("axes_viewport_transform")),
      m_positions(uniformLocation("tickPositions")),
      m_axisPos(uniformLocation("axisPos")),
      m_isX(uniformLocation("isX")) {}

void TickPlacedProgram::setPlacement(const TickPlacement& placement) const {
    const auto count = std::min(placement.positions.size(), static_cast<std::size_t>(kMaxTicks));
    // Positions past kMaxTicks are dropped: of 70, the first 64 are uploaded. With none, the array
    // keeps its earlier values.
    if (count > 0) {
        glUniform1fv(m_positions, static_cast<GLsizei>(count), placement.positions.data());
    }
    set(m_axisPos, placement.axisPos);
    set(m_isX, placement.isX ? 1 : 0);
}

}  // namespace kestrel
