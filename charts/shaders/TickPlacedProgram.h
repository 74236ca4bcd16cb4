// Base of the programs that place something at every tick of an axis: tick marks,
// gridlines and tick labels, all in normalised axis coordinates.
#pragma once

#include "charts/shaders/Program.h"

struct TickPlacement {
    float startPos;        // the tick to count from
    float tickDelta;       // spacing of the ticks
    float axisPos;         // where across the axis
    int startAtLowestIdx;  // 1: ticks run up from startPos, 0: down
    bool isX;
};

class TickPlacedProgram : public Program {
public:
    TickPlacedProgram(const std::string& vertexFile, const std::string& fragmentFile);

    void setTransform(const glm::mat4& transform) const { set(m_transform, transform); }
    void setPlacement(const TickPlacement& placement) const;

private:
    int m_transform;
    int m_startPos;
    int m_tickDelta;
    int m_axisPos;
    int m_startAtLowestIdx;
    int m_isX;
};
