#version 330 core
// The line in its colour, or (split) in belowColor where it lies below the split value.
uniform vec4 color;
uniform vec4 belowColor;
uniform int split;
in float fragSide;
out vec4 FragColor;

void main() {
    FragColor = split == 1 && fragSide < 0.0 ? belowColor : color;
}
