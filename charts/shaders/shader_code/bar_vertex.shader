#version 330 core
layout (location = 0) in float yData;
layout (location = 1) in vec2 barVertex;

uniform float xDelta;
uniform float minValue;
uniform int drawMode;
uniform mat4 NDCMatrix;
uniform float offset;
uniform float widthRatio;
// Index of the first bar of an instanced draw that starts inside the series.
uniform int instanceOffset;

void main() {
    float centre = xDelta * (gl_InstanceID + instanceOffset);
    float barWidth = xDelta * widthRatio;
    float y = yData * barVertex.y + minValue;
    float x = centre - offset - barWidth / 2.0;
    if (drawMode == 0) {
        x += barVertex.x * barWidth;
    }
    gl_Position = NDCMatrix * vec4(x, y, 0.0, 1.0);
}
