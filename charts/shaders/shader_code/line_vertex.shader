#version 330 core
layout (location = 0) in float data;

uniform float xDelta;
uniform mat4 NDCMatrix;
uniform float offset;
uniform vec4 color;

flat out int vIndex;
out vec4 Color;
// Unused here; keeps the interface the candlestick vertex stage shares with the geometry stage.
out vec4 FragPos;

void main() {
    float x = xDelta * gl_VertexID - offset;
    gl_Position = NDCMatrix * vec4(x, data, 0.0, 1.0);
    vIndex = gl_VertexID;
    Color = color;
}
