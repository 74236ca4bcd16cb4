#version 330 core
// Declares the vertex stage's output with another type, so the program cannot link.
in vec3 vColor;
out vec4 FragColor;
void main() {
    FragColor = vec4(vColor, 1.0);
}
