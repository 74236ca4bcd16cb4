#version 330 core
layout (location = 0) in vec2 BasisVertex;
layout (location = 1) in vec2 OpenClose;
layout (location = 2) in vec2 lowHigh;

uniform float xDelta;
uniform int drawMode;
uniform mat4 NDCMatrix;
uniform float offset;
uniform vec4 upColor;
uniform vec4 downColor;
uniform float candleWidthRatio;
uniform float capWidthRatio;
// Index of the first candle of an instanced draw that starts inside the series.
uniform int instanceOffset;

out vec4 Color;
out vec4 FragPos;
flat out int vIndex;

void main() {
    float open = OpenClose.x;
    float close = OpenClose.y;
    float low = lowHigh.x;
    float high = lowHigh.y;
    bool lineMode = drawMode == 4 || drawMode == 5;
    float centre = lineMode ? xDelta * gl_VertexID : xDelta * (gl_InstanceID + instanceOffset);
    float candleWidth = xDelta * candleWidthRatio;
    float capWidth = candleWidth * capWidthRatio;
    bool rising = close > open;  // equal open and close count as falling

    float x;
    float y;
    if (drawMode == 0 || drawMode == 3) {
        y = rising ? (close - open) * BasisVertex.y + close : (open - close) * BasisVertex.y + open;
        x = centre - offset - candleWidth / 2.0 + BasisVertex.x * candleWidth;
        if (drawMode == 3) {
            x += candleWidth * 0.5;
        }
    } else if (drawMode == 1 || drawMode == 2) {
        y = (high - low) * BasisVertex.y + high;
        x = centre - offset + BasisVertex.x * capWidth;
    } else {
        x = centre - offset;
        y = drawMode == 4 ? open : close;
    }

    Color = rising ? upColor : downColor;
    gl_Position = NDCMatrix * vec4(x, y, 0.0, 1.0);
    FragPos = gl_Position;
    vIndex = gl_VertexID;
}
