// Included by the fill stages: where the second edge of a fill stands, in axis units relative
// to the origin: the pane's bottom, a base value (one at or below zero reaches below any view
// on a log scale) or a second series.
uniform int edgeKind;  // 0: the pane's bottom, 1: the base, 2: the second series
uniform float base;
uniform float paneBottom;

float secondEdge(float value) {
    if (edgeKind == 0) {
        return paneBottom;
    }
    if (edgeKind == 1) {
        return logScale == 1 && base <= 0.0 ? -1.0e30 : axisValue(base) - yOrigin;
    }
    return axisValue(value) - yOrigin;
}
