#version 330 core
layout (location = 0) in float data;

// Datapoint i stands at x = i; the GPU sees it relative to the frame's origin. The values
// are those of datapoints from indexBase on.
uniform int xOrigin;
uniform int indexBase;
uniform float yOrigin;
uniform mat4 NDCMatrix;
#include "axis_value.shader"
uniform vec4 color;
#include "line_sides.shader"

flat out int vIndex;
out vec4 Color;
out float fragSide;
void main() {
    int index = gl_VertexID + indexBase;
    gl_Position = NDCMatrix * vec4(float(index - xOrigin), axisValue(data) - yOrigin, 0.0, 1.0);
    vIndex = index;
    Color = color;
    fragSide = sideOf(gl_Position);
}
