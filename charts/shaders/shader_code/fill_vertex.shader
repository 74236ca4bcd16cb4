#version 330 core
// One segment of a fill per instance: both edges at datapoint k and at k + 1. Where the first
// edge crosses the second between them the segment splits at the crossing, each part in the
// colours of the side it lies on. Two triangles a segment: (A0, B0, C) and (C, A1, B1) with a
// crossing C, else (A0, B0, A1) and (B0, A1, B1).
layout (location = 0) in vec2 here;  // first, second edge at datapoint k
layout (location = 1) in vec2 next;  // at datapoint k + 1

// Datapoint k of a draw stands at x = firstX + k, relative to the frame's origin; values are
// taken relative to yOrigin.
uniform float firstX;
uniform float yOrigin;
uniform mat4 NDCMatrix;
#include "axis_value.shader"
#include "fill_edges.shader"

flat out int side;
out float height;

void main() {
    float a0 = axisValue(here.x) - yOrigin;
    float a1 = axisValue(next.x) - yOrigin;
    float b0 = secondEdge(here.y);
    float b1 = secondEdge(next.y);
    float x0 = firstX + float(gl_InstanceID);
    float d0 = a0 - b0;
    float d1 = a1 - b1;
    bool crossing = (d0 > 0.0 && d1 < 0.0) || (d0 < 0.0 && d1 > 0.0);
    float t = crossing ? d0 / (d0 - d1) : 0.0;
    vec2 c = vec2(x0 + t, a0 + t * (a1 - a0));
    vec2 corners[6] = vec2[6](vec2(x0, a0), vec2(x0, b0), crossing ? c : vec2(x0 + 1.0, a1),
                              crossing ? c : vec2(x0, b0), vec2(x0 + 1.0, a1), vec2(x0 + 1.0, b1));
    int vertex = gl_VertexID;
    // The first triangle takes the side at k, the second the side at k + 1 (where the edges
    // meet at one end, the side at the other).
    float d = vertex < 3 ? (d0 != 0.0 ? d0 : d1) : (d1 != 0.0 ? d1 : d0);
    side = d >= 0.0 ? 0 : 1;
    vec4 position = NDCMatrix * vec4(corners[vertex], 0.0, 1.0);
    // A gap (a value missing at either end) draws nothing.
    if (isnan(a0) || isnan(a1) || isnan(b0) || isnan(b1)) {
        position = vec4(2.0, 2.0, 0.0, 1.0);
    }
    gl_Position = position;
    height = position.y * 0.5 + 0.5;
}
