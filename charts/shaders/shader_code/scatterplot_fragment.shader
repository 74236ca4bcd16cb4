#version 330 core
in vec2 texCoords;
uniform vec4 color;
uniform sampler2D shapeTexture;
out vec4 FragColor;

void main() {
    vec4 texel = texture(shapeTexture, texCoords);
    // Hard-edged markers without blending.
    if (texel.a < 0.99999) {
        discard;
    }
    FragColor = texel * color;
}
