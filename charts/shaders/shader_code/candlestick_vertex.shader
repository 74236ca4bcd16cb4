#version 330 core
layout (location = 0) in vec2 BasisVertex;
layout (location = 1) in vec2 OpenClose;
layout (location = 2) in vec2 lowHigh;
layout (location = 3) in int colorIndex;

// Candle k of a draw (instance k, or vertex firstVertex + k in the line modes) stands at
// x = firstX + k * spacing, relative to the frame's origin; values are taken relative to
// yOrigin before they are scaled, so precision goes to what is in view.
uniform float firstX;
uniform float spacing;
uniform int firstVertex;
uniform float yOrigin;
uniform int drawMode;
uniform mat4 NDCMatrix;
#include "axis_value.shader"
uniform vec4 upColor;
uniform vec4 downColor;
// Colours per candle: the palette's colour at the candle's index, in place of up and down.
uniform int usePalette;
uniform sampler2D palette;
uniform float candleWidthRatio;
uniform float capWidthRatio;

out vec4 Color;
flat out int vIndex;

void main() {
    float open = axisValue(OpenClose.x) - yOrigin;
    float close = axisValue(OpenClose.y) - yOrigin;
    float low = axisValue(lowHigh.x) - yOrigin;
    float high = axisValue(lowHigh.y) - yOrigin;
    bool lineMode = drawMode == 4 || drawMode == 5;
    float k = float(lineMode ? gl_VertexID - firstVertex : gl_InstanceID);
    float centre = firstX + k * spacing;
    float candleWidth = spacing * candleWidthRatio;
    float capWidth = candleWidth * capWidthRatio;
    bool rising = OpenClose.y > OpenClose.x;  // equal open and close count as falling

    float x;
    float y;
    if (drawMode == 0 || drawMode == 3) {
        y = rising ? (close - open) * BasisVertex.y + close : (open - close) * BasisVertex.y + open;
        x = centre - candleWidth / 2.0 + BasisVertex.x * candleWidth;
        if (drawMode == 3) {
            x += candleWidth * 0.5;
        }
    } else if (drawMode == 1 || drawMode == 2) {
        y = (high - low) * BasisVertex.y + high;
        x = centre + BasisVertex.x * capWidth;
    } else {
        x = centre;
        y = drawMode == 4 ? open : close;
    }

    Color = usePalette == 1 ? texelFetch(palette, ivec2(colorIndex, 0), 0) : (rising ? upColor : downColor);
    gl_Position = NDCMatrix * vec4(x, y, 0.0, 1.0);
    vIndex = gl_VertexID;
}
