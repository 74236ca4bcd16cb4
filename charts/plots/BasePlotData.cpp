/*
 * Folds a plot's low and high per datapoint into joint arrays, widening them in place.
 */
#include "charts/plots/BasePlotData.h"

#include <algorithm>
#include <cmath>

void BasePlotData::extendAt(std::vector<float>& jointMin, std::vector<float>& jointMax, std::size_t index, float lo,
                            float hi) {
    // NaN in the joint array means no value yet, so lo replaces it; a NaN lo leaves an existing
    // minimum alone.
    if (lo < jointMin[index] || std::isnan(jointMin[index])) {
        jointMin[index] = lo;
    }
    if (hi > jointMax[index] || std::isnan(jointMax[index])) {
        jointMax[index] = hi;
    }
}

void BasePlotData::extendJointRange(std::vector<float>& jointMin, std::vector<float>& jointMax,
                                    std::size_t from) const {
    const StdPtrVector<float>& lo = getMinVector();
    const StdPtrVector<float>& hi = getMaxVector();
    const std::size_t n = std::min<std::size_t>(jointMin.size(), lo.size);
    for (std::size_t i = from; i < n; ++i) {
        extendAt(jointMin, jointMax, i, lo.data[i], hi.data[i]);
    }
}
