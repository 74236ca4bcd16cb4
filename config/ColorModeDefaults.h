// The colour tables of the colour modes: background, axis, gridline and font colours.
#pragma once

#include <glm/vec4.hpp>

namespace kestrel {

struct ColorModeDefaults {
    glm::vec4 backgroundColor{};
    glm::vec4 axisColor{};
    glm::vec4 gridlineColor{};
    glm::vec4 fontColor{};
};

inline constexpr ColorModeDefaults kLightModeDefaults{
    {0.9999f, 0.9999f, 0.9999f, 1.0f}, {0.29f, 0.29f, 0.29f, 1.0f}, {0.878f, 0.878f, 0.878f, 1.0f},
    {0.29f, 0.29f, 0.29f, 1.0f}};

inline constexpr ColorModeDefaults kDarkModeDefaults{
    {0.122f, 0.122f, 0.122f, 1.0f}, {0.843f, 0.843f, 0.843f, 1.0f}, {0.251f, 0.251f, 0.251f, 1.0f},
    {0.843f, 0.843f, 0.843f, 1.0f}};

}  // namespace kestrel
