#version 330 core
// A point of a line's envelope: the datapoint index it stands at and its value.
layout (location = 0) in int index;
layout (location = 1) in float value;

uniform int xOrigin;
uniform float yOrigin;
uniform mat4 NDCMatrix;
#include "axis_value.shader"
uniform vec4 color;
#include "line_sides.shader"

flat out int vIndex;
out vec4 Color;
out float fragSide;
void main() {
    gl_Position = NDCMatrix * vec4(float(index - xOrigin), axisValue(value) - yOrigin, 0.0, 1.0);
    vIndex = gl_VertexID;
    Color = color;
    fragSide = sideOf(gl_Position);
}
