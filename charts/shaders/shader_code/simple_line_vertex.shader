#version 330 core
// A drawn line's two end points, in data units.
layout (location = 0) in vec2 data;

uniform mat4 NDCMatrix;
uniform float offset;

void main() {
    gl_Position = NDCMatrix * vec4(data.x - offset, data.y, 0.0, 1.0);
}
