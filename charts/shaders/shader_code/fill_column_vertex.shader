#version 330 core
// Many datapoints to a pixel column: one aggregate per instance, the span its datapoints' fill
// covers on each side.
layout (location = 0) in vec4 spans;  // above low, above high, below low, below high

#include "fill_column_place.shader"

void main() { placeColumn(spans); }
