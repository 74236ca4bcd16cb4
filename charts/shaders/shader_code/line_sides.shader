// Included by the line stages: where a line lies against a value (a baseline's base), so that
// the fragment stage colours each side in its own colour in one draw.
uniform float splitValue;  // axis units relative to the origin

// Above the value (positive) or below it (negative), in clip units.
float sideOf(vec4 position) {
    vec4 edge = NDCMatrix * vec4(0.0, splitValue, 0.0, 1.0);
    return position.y - edge.y;
}
