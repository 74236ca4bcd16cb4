#version 330 core
in vec2 TexCoords;
in vec4 Color;
flat in int Kind;
uniform sampler2D glyphs;
out vec4 FragColor;

void main() {
    if (Kind == 0) {
        // The glyph coverage becomes the alpha; blending does the rest. Glyph coordinates are
        // texels of an atlas that grows.
        FragColor = vec4(Color.rgb, Color.a * texture(glyphs, TexCoords / vec2(textureSize(glyphs, 0))).r);
    } else if (Kind == 2) {
        float r = length(TexCoords);
        if (r > 1.0) {
            discard;
        }
        // A pixel-wide soft edge.
        FragColor = vec4(Color.rgb, Color.a * clamp((1.0 - r) / fwidth(r), 0.0, 1.0));
    } else {
        FragColor = Color;
    }
}
