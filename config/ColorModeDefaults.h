// The colour tables of the colour modes: background, axis, gridline and font colours.
#pragma once

#include <glm/vec4.hpp>

struct ColorModeDefaults {
    glm::vec4 backgroundColor{};
    glm::vec4 axisColor{};
    glm::vec4 gridlineColor{};
    glm::vec4 fontColor{};

    virtual ~ColorModeDefaults() = default;
};

struct LightModeDefaults : ColorModeDefaults {
    LightModeDefaults() {
        backgroundColor = {0.9999f, 0.9999f, 0.9999f, 1.0f};
        axisColor = {0.29f, 0.29f, 0.29f, 1.0f};
        gridlineColor = {0.878f, 0.878f, 0.878f, 1.0f};
        fontColor = {0.29f, 0.29f, 0.29f, 1.0f};
    }
};

struct DarkModeDefaults : ColorModeDefaults {
    DarkModeDefaults() {
        backgroundColor = {0.122f, 0.122f, 0.122f, 1.0f};
        axisColor = {0.843f, 0.843f, 0.843f, 1.0f};
        gridlineColor = {0.251f, 0.251f, 0.251f, 1.0f};
        fontColor = {0.843f, 0.843f, 0.843f, 1.0f};
    }
};
