#include "charts/shaders/TickPlacedProgram.h"

TickPlacedProgram::TickPlacedProgram(const std::string& vertexFile,
                                     const std::string& fragmentFile)
    : Program(vertexFile, fragmentFile),
      m_transform(uniformLocation("axes_viewport_transform")),
      m_startPos(uniformLocation("startPos")),
      m_tickDelta(uniformLocation("tickDelta")),
      m_axisPos(uniformLocation("axisPos")),
      m_startAtLowestIdx(uniformLocation("startAtLowestIdx")),
      m_isX(uniformLocation("isX")) {}

void TickPlacedProgram::setPlacement(const TickPlacement& placement) const {
    set(m_startPos, placement.startPos);
    set(m_tickDelta, placement.tickDelta);
    set(m_axisPos, placement.axisPos);
    set(m_startAtLowestIdx, placement.startAtLowestIdx);
    set(m_isX, placement.isX ? 1 : 0);
}
