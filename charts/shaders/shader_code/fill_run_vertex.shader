#version 330 core
// Many datapoints to a pixel column, for a fill of one series down to the pane's bottom or
// around a base: one run of its line's envelope per instance (its first, lowest, highest and
// last point, in x order), whose lowest and highest values give each side's span.
layout (location = 0) in float value0;
layout (location = 2) in float value1;
layout (location = 3) in float value2;
layout (location = 4) in float value3;

#include "fill_column_place.shader"

void main() {
    float values[4] = float[4](value0, value1, value2, value3);
    float inf = uintBitsToFloat(0x7F800000u);
    float low = inf;
    float high = -inf;
    for (int i = 0; i < 4; ++i) {
        // Gaps (a run of nothing else keeps them) take no part.
        if (!isnan(values[i]) && !isinf(values[i])) {
            low = min(low, values[i]);
            high = max(high, values[i]);
        }
    }
    // The first above the base (or an area's whole span) up to the highest, below it down
    // to the lowest; a side no value reaches stays empty.
    float edge = edgeKind == 0 ? low : base;
    vec4 spans = vec4(edge, high >= edge ? high : -inf, low < edge ? low : inf, edge);
    placeColumn(spans);
}
