#version 330 core
uniform vec4 lineColor;
out vec4 FragColor;

void main() {
    FragColor = lineColor;
}
