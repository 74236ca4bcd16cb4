#version 330 core
layout (location = 0) in vec3 worldPos;    // pixel offset from the label's anchor; z = label index
layout (location = 1) in vec2 texturePos;

uniform mat4 projection;
uniform mat4 axes_viewport_transform;
uniform float axisPos;
uniform float tickPositions[64];
uniform float yHeightProportion;
uniform int isX;
uniform vec2 viewportPixels;
uniform float edgeFraction;  // of a pixel, where the glyph edges lie past the anchor

out vec2 TexCoords;

void main() {
    float tick = tickPositions[int(worldPos.z)];
    // A y label's normalised range covers only its subplot's share of the window.
    vec4 p = projection * vec4(worldPos.x, worldPos.y * (1.0 / yHeightProportion), 0.0, 1.0);
    if (isX == 1) {
        gl_Position = axes_viewport_transform * vec4(tick + p.x, axisPos + p.y, 0.0, 1.0);
    } else {
        gl_Position = axes_viewport_transform * vec4(axisPos + p.x, tick + p.y, 0.0, 1.0);
    }
    // Across the line of text, the label moves to where its glyph edges fall on whole pixels.
    vec4 anchor = axes_viewport_transform * (isX == 1 ? vec4(tick, axisPos, 0.0, 1.0) : vec4(axisPos, tick, 0.0, 1.0));
    float row = (anchor.y * 0.5 + 0.5) * viewportPixels.y;
    float snapped = floor(row - edgeFraction + 0.5) + edgeFraction;
    gl_Position.y += (snapped - row) * 2.0 / viewportPixels.y;
    TexCoords = texturePos;
}
