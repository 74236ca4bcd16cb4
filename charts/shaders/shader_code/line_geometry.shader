// Thick mitred lines from a line strip with adjacency. Each primitive delivers
// (previous, start, end, next); the strip yields no primitive for its first and last
// segment, so those are emitted by the primitives that touch the ends.
// Widths are in clip units, corrected so a line looks equally thick in every subplot.
#version 330 core
layout (lines_adjacency) in;
layout (triangle_strip, max_vertices = 12) out;

in vec4 Color[];
flat in int vIndex[];
out vec4 gColor;
out float fragSide;

uniform float width;
uniform mat4 NDCMatrix;
uniform int useColor;
uniform float miterLimit;
uniform float aspectRatio;
uniform float yHeightProportion;
uniform float subplotHeightProportion;
uniform int numVertices;
#include "line_sides.shader"

const float cosineLimit = 1.0;
const float smallestDivisor = 0.000000001;

float correctedWidth() {
    return width * (1.0 / yHeightProportion) * (1.0 / subplotHeightProportion);
}

// Angles are measured in a space where x and y pixels have the same size.
vec2 toAspect(vec2 v) { return vec2(v.x * aspectRatio, v.y); }
vec2 fromAspect(vec2 v) { return vec2(v.x / aspectRatio, v.y); }
vec2 normalOf(vec2 d) { return vec2(-d.y, d.x); }

// Offset of the outline at a joint between a segment with normal nS and its neighbour nOther.
vec2 jointOffset(vec2 nOther, vec2 nS) {
    float halfWidth = correctedWidth() * 0.5;
    vec2 miter = normalize(nOther + nS);
    float cosine = abs(dot(miter, vec2(-nS.y, nS.x)));
    float len = halfWidth / max(dot(miter, nS), smallestDivisor);
    if (len > halfWidth * miterLimit || cosine > cosineLimit) {
        miter = nS;
        len = halfWidth;
    }
    return fromAspect(miter * len);
}

void emitVertex(vec2 p, vec4 c) {
    gl_Position = vec4(p, 0.0, 1.0);
    fragSide = sideOf(gl_Position);
    if (useColor == 1) {
        gColor = c;
    }
    EmitVertex();
}

void emitQuad(vec2 a, vec2 b, vec2 nA, vec2 nS, vec2 nB) {
    vec2 offA = jointOffset(nA, nS);
    vec2 offB = jointOffset(nB, nS);
    emitVertex(a + offA, Color[1]);
    emitVertex(a - offA, Color[1]);
    emitVertex(b + offB, Color[2]);
    emitVertex(b - offB, Color[2]);
    EndPrimitive();
}

void main() {
    vec2 pPrev = gl_in[0].gl_Position.xy;
    vec2 p0 = gl_in[1].gl_Position.xy;
    vec2 p1 = gl_in[2].gl_Position.xy;
    vec2 pNext = gl_in[3].gl_Position.xy;

    vec2 nPrev = normalOf(normalize(toAspect(p0 - pPrev)));
    vec2 nSeg = normalOf(normalize(toAspect(p1 - p0)));
    vec2 nNext = normalOf(normalize(toAspect(pNext - p1)));

    if (vIndex[0] == 0) {
        emitQuad(pPrev, p0, nPrev, nPrev, nSeg);
    }
    if (vIndex[3] == numVertices - 1) {
        emitQuad(p1, pNext, nSeg, nNext, nNext);
    }
    emitQuad(p0, p1, nPrev, nSeg, nNext);
}
