// Base of the programs that place something at every tick of an axis: tick marks,
// gridlines and tick labels, all in normalised axis coordinates.
#pragma once

#include "charts/shaders/Program.h"

#include <vector>

namespace kestrel {

struct TickPlacement {
    std::vector<float> positions;  // of each tick along the axis, at most kMaxTicks
    float axisPos;                 // where across the axis
    bool isX;
};

class TickPlacedProgram : public Program {
public:
    // The length of the shaders' tick position array.
    static constexpr int kMaxTicks = 64;

    TickPlacedProgram(const std::string& vertexFile, const std::string& fragmentFile);

    void setTransform(const glm::mat4& transform) const { set(m_transform, transform); }
    void setPlacement(const TickPlacement& placement) const;

private:
    int m_transform;
    int m_positions;
    int m_axisPos;
    int m_isX;
};

}  // namespace kestrel
