#version 330 core
layout (location = 0) in vec2 inputPos;
// 0 marks a left vertex, 1 a right one; arrives as a float attribute holding exactly 0 or 1.
layout (location = 1) in float LeftOrRight;

uniform float boxWidth;
uniform float boxHeight;
uniform float widthPositionOffset;
uniform float heightPositionOffset;
uniform vec4 leftColor;
uniform vec4 rightColor;

out vec4 Color;

void main() {
    gl_Position = vec4(inputPos.x * boxWidth + 1.0 - widthPositionOffset,
                       inputPos.y * boxHeight + 1.0 - heightPositionOffset, 0.0, 1.0);
    Color = LeftOrRight < 0.5 ? leftColor : rightColor;
}
