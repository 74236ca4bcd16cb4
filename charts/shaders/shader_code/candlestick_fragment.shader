#version 330 core
in vec4 Color;
in vec4 FragPos;
out vec4 FragColor;

void main() {
    FragColor = Color;
}
