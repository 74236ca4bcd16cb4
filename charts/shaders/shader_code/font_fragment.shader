#version 330 core
in vec2 TexCoords;
uniform sampler2D text;
uniform vec4 fontColor;
out vec4 FragColor;

void main() {
    // The glyph coverage becomes the alpha; blending does the rest. The atlas grows as glyphs
    // are added: its coordinates are texels.
    vec4 sampled = vec4(1.0, 1.0, 1.0, texture(text, TexCoords / vec2(textureSize(text, 0))).r);
    FragColor = fontColor * sampled;
}
