#version 330 core
// Each side of a fill in its colour, from its bottom colour at the band's bottom to its top
// colour at the top (the same colour twice for a flat fill).
flat in int side;
in float height;

uniform vec4 aboveTop;
uniform vec4 aboveBottom;
uniform vec4 belowTop;
uniform vec4 belowBottom;

out vec4 FragColor;

void main() {
    float h = clamp(height, 0.0, 1.0);
    FragColor = side == 0 ? mix(aboveBottom, aboveTop, h) : mix(belowBottom, belowTop, h);
}
