#version 330 core
layout (location = 0) in vec2 position;
out vec4 vColor;
uniform vec4 color;
void main() {
    gl_Position = vec4(position, 0.0, 1.0);
    vColor = color;
}
