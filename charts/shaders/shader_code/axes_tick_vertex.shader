#version 330 core
// One vertex program for ticks and gridlines: x = tick number, y = +1 for the first and
// -1 for the second vertex of a tick.
layout (location = 0) in vec2 Index;

uniform float tickHeight;
uniform float tickPositions[64];
uniform float axisPos;
uniform int isX;
uniform int isGridline;
uniform mat4 axes_viewport_transform;

void main() {
    float along = tickPositions[int(Index.x)];
    bool first = Index.y > 0.0;
    float across;
    if (isGridline == 0) {
        // Only the outer half of a tick is drawn.
        across = first ? axisPos - tickHeight / 2.0 : axisPos;
    } else {
        across = first ? -1.0 : 1.0;
    }
    vec2 point = isX == 1 ? vec2(along, across) : vec2(across, along);
    gl_Position = axes_viewport_transform * vec4(point, 0.0, 1.0);
}
