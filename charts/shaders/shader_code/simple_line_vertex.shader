#version 330 core
// A drawn line's two end points, relative to the frame's origin.
layout (location = 0) in vec2 data;

uniform mat4 NDCMatrix;

void main() {
    gl_Position = NDCMatrix * vec4(data, 0.0, 1.0);
}
