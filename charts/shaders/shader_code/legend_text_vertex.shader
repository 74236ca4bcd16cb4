#version 330 core
layout (location = 0) in vec3 inputPos;  // pixel x, pixel y, label index
layout (location = 1) in vec2 texturePos;

uniform float xInitWindowScaler;
uniform float yInitWindowScaler;
uniform float yTextTopPad;
uniform float yBoxPad;
uniform float widthPositionOffset;
uniform float heightPositionOffset;
uniform float labelPixelsHeight;
uniform float yInterLinePad;

out vec2 TexCoords;

void main() {
    float line = inputPos.z;
    float x = inputPos.x * xInitWindowScaler + 1.0 - widthPositionOffset;
    float y = inputPos.y * yInitWindowScaler + 1.0 - heightPositionOffset -
              (yBoxPad + yTextTopPad + line * (labelPixelsHeight + yInterLinePad)) * yInitWindowScaler;
    gl_Position = vec4(x, y, 0.0, 1.0);
    TexCoords = texturePos;
}
