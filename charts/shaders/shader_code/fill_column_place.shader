// Included by the column stages: one aggregate's spans on each side (first above, first below)
// as a quad a spacing wide, instance by instance. An area's span reaches down to the pane's
// bottom.
layout (location = 1) in vec2 corner;  // of the unit square

uniform float firstX;
uniform float spacing;
uniform float yOrigin;
uniform mat4 NDCMatrix;
#include "axis_value.shader"
uniform int edgeKind;  // 0: the pane's bottom, 1: the base
uniform float base;
uniform float paneBottom;
uniform int part;  // 0: the above spans, 1: the below ones

flat out int side;
out float height;

float placed(float value) {
    // A base at or below zero on a log scale reaches below any view.
    return logScale == 1 && value <= 0.0 ? -1.0e30 : axisValue(value) - yOrigin;
}

// spans: above low, above high, below low, below high.
void placeColumn(vec4 spans) {
    float low = part == 0 ? spans.x : spans.z;
    float high = part == 0 ? spans.y : spans.w;
    float centre = firstX + float(gl_InstanceID) * spacing;
    float bottom = edgeKind == 0 ? paneBottom : placed(low);
    float y = corner.y == 0.0 ? bottom : placed(high);
    vec4 position = NDCMatrix * vec4(centre + (corner.x - 0.5) * spacing, y, 0.0, 1.0);
    // A side without datapoints in this run draws nothing.
    if (!(low <= high) || isnan(y)) {
        position = vec4(2.0, 2.0, 0.0, 1.0);
    }
    gl_Position = position;
    side = part;
    height = position.y * 0.5 + 0.5;
}
