// Included by the line stages: a line drawn on one side of a value only (the two colours of a
// baseline) with the first clip distance on; clipSide 0 keeps everything.
uniform int clipSide;      // 1: above clipValue, -1: below it, 0: both
uniform float clipValue;   // axis units relative to the origin

float clipDistance(vec4 position) {
    vec4 edge = NDCMatrix * vec4(0.0, clipValue, 0.0, 1.0);
    return float(clipSide) * (position.y - edge.y);
}
