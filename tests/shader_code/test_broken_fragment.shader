#version 330 core
out vec4 FragColor;

void main() {
    FragColor = undeclaredColour;
}
