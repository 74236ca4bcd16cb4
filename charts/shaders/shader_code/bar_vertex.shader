#version 330 core
layout (location = 0) in float yData;
layout (location = 1) in vec2 barVertex;
layout (location = 2) in int colorIndex;

// Bar k of a draw stands at x = firstX + k * spacing, relative to the frame's origin; values
// are taken relative to yOrigin before they are scaled.
uniform float firstX;
uniform float spacing;
uniform float yOrigin;
uniform float minValue;
uniform int drawMode;
uniform mat4 NDCMatrix;
#include "axis_value.shader"
uniform float widthRatio;
// Colours per bar: the palette's colour at the bar's index; else the plot's one colour.
uniform int usePalette;
uniform sampler2D palette;
uniform vec4 color;

out vec4 vColor;

void main() {
    float centre = firstX + float(gl_InstanceID) * spacing;
    float barWidth = spacing * widthRatio;
    float value = minValue + yData * barVertex.y;
    // On a log scale a base at or below zero reaches below any view.
    float y = (logScale == 1 && value <= 0.0 && barVertex.y == 0.0 ? -1.0e30 : axisValue(value)) - yOrigin;
    float x = centre - barWidth / 2.0;
    if (drawMode == 0) {
        x += barVertex.x * barWidth;
    }
    gl_Position = NDCMatrix * vec4(x, y, 0.0, 1.0);
    vColor = usePalette == 1 ? texelFetch(palette, ivec2(colorIndex, 0), 0) : color;
}
