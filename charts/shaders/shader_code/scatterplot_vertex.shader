#version 330 core
layout (location = 0) in int index;        // the datapoint the marker stands at
layout (location = 1) in float value;
layout (location = 2) in vec2 quadOffset;  // a corner of the marker quad, each component -1 or 1

uniform int xOrigin;
uniform float yOrigin;
uniform mat4 NDCMatrix;
#include "axis_value.shader"
uniform int fixedSize;
uniform float markerSizeFixed;
uniform float markerSizeFree;
uniform float aspectRatio;

out vec2 texCoords;

void main() {
    float xOffset;
    float yOffset;
    if (fixedSize == 1) {
        // Clip-space units: the marker keeps its size on screen whatever the zoom.
        xOffset = quadOffset.x < 0.0 ? -markerSizeFixed : markerSizeFixed;
        yOffset = quadOffset.y < 0.0 ? -markerSizeFixed : markerSizeFixed;
    } else {
        // markerSizeFree datapoint spacings on the x scale: markers follow the x zoom.
        xOffset = (NDCMatrix * vec4(quadOffset.x * markerSizeFree, 0.0, 0.0, 0.0)).x;
        yOffset = (NDCMatrix * vec4(quadOffset.y * markerSizeFree, 0.0, 0.0, 0.0)).x;
    }
    yOffset *= aspectRatio;

    gl_Position = NDCMatrix * vec4(float(index - xOrigin), axisValue(value) - yOrigin, 0.0, 1.0);
    gl_Position.x += xOffset;
    gl_Position.y += yOffset;
    texCoords = (quadOffset + 1.0) * 0.5;
}
