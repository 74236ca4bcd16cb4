#version 330 core
// A vertex of an annotation: its datapoint's place relative to the view's origin (x index,
// y in axis units), moved by a fixed number of device pixels.
layout (location = 0) in vec2 anchor;
layout (location = 1) in vec2 pixelOffset;
layout (location = 2) in vec2 texturePos;  // glyph texels; a shape's own -1..1 square
layout (location = 3) in vec4 color;
layout (location = 4) in float kind;        // 0 glyph, 1 solid, 2 disc

uniform mat4 projection;
uniform vec2 pixelToNdc;

out vec2 TexCoords;
out vec4 Color;
flat out int Kind;

void main() {
    vec4 placed = projection * vec4(anchor, 0.0, 1.0);
    gl_Position = vec4(placed.xy + pixelOffset * pixelToNdc, 0.0, 1.0);
    TexCoords = texturePos;
    Color = color;
    Kind = int(kind + 0.5);
}
