#version 330 core
in vec4 gColor;
out vec4 FragColor;

void main() {
    FragColor = gColor;
}
