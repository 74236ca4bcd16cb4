// Included by the vertex stages that place values. On a log scale a value stands at its
// log10; one below float's smallest normal number (zero, negatives, denormals, which GPUs
// may take as zero) has no place there and becomes NaN, a gap like a missing value.
uniform int logScale;

float axisValue(float v) {
    if (logScale == 0) {
        return v;
    }
    return v >= 1.17549435e-38 ? log2(v) * 0.30102999566398120 : uintBitsToFloat(0x7fc00000u);
}
