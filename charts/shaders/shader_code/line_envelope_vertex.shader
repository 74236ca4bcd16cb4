#version 330 core
// A point of a line's envelope: the datapoint index it stands at and its value.
layout (location = 0) in vec2 point;

uniform float xDelta;
uniform mat4 NDCMatrix;
uniform float offset;
uniform vec4 color;

flat out int vIndex;
out vec4 Color;
// Unused here; keeps the interface the line vertex stages share with the geometry stage.
out vec4 FragPos;

void main() {
    float x = xDelta * point.x - offset;
    gl_Position = NDCMatrix * vec4(x, point.y, 0.0, 1.0);
    vIndex = gl_VertexID;
    Color = color;
}
