#version 330 core
// Widens the segment into a quad of `width` (a share of the band's normalised height),
// keeping the thickness even across the band's and the cell's proportions.
layout (lines) in;
layout (triangle_strip, max_vertices = 4) out;

uniform float width;
uniform float aspectRatio;
uniform float yHeightProportion;
uniform float subplotHeightProportion;

void main() {
    vec2 p0 = gl_in[0].gl_Position.xy;
    vec2 p1 = gl_in[1].gl_Position.xy;
    vec2 segment = p1 - p0;
    vec2 normal = normalize(vec2(-segment.y, segment.x));
    float halfWidth = width * 0.5 * 2.0;
    vec2 offset = vec2(normal.x * halfWidth / aspectRatio, normal.y * halfWidth) * (1.0 / yHeightProportion) *
                  (1.0 / subplotHeightProportion);
    gl_Position = vec4(p0 + offset, 0.0, 1.0);
    EmitVertex();
    gl_Position = vec4(p0 - offset, 0.0, 1.0);
    EmitVertex();
    gl_Position = vec4(p1 + offset, 0.0, 1.0);
    EmitVertex();
    gl_Position = vec4(p1 - offset, 0.0, 1.0);
    EmitVertex();
    EndPrimitive();
}
