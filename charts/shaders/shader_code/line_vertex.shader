#version 330 core
layout (location = 0) in float data;

// Datapoint i stands at x = i; the GPU sees it relative to the frame's origin.
uniform int xOrigin;
uniform float yOrigin;
uniform mat4 NDCMatrix;
#include "axis_value.shader"
uniform vec4 color;
#include "line_clip.shader"

flat out int vIndex;
out vec4 Color;
void main() {
    gl_Position = NDCMatrix * vec4(float(gl_VertexID - xOrigin), axisValue(data) - yOrigin, 0.0, 1.0);
    vIndex = gl_VertexID;
    Color = color;
    gl_ClipDistance[0] = clipDistance(gl_Position);
}
