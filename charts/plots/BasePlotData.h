// Data side of a plot: extent per datapoint and the value under the mouse.
#pragma once

#include "charts/plots/StdPtrVector.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <variant>

namespace kestrel {

struct OhlcValues {
    float open = 0.0f;
    float high = 0.0f;
    float low = 0.0f;
    float close = 0.0f;
};

using HoverValue = std::optional<std::variant<OhlcValues, double>>;

// One line of the value popup: a value and, when a plot reads out several, its label
// ("Open"); a single value has none and follows the plot's name.
struct PopupLine {
    std::string label;
    double value = 0.0;
};

// The lowest and highest value of a datapoint or a run of them. Values that are not finite
// never count (they are gaps, and a range reaching infinity could not be shown): a range of
// none of them is empty.
struct ValueRange {
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();

    bool empty() const { return !(low <= high); }
    // Comparisons rather than fmin and fmax: these run for every datapoint of a series.
    void widenLow(float value) { low = value < low && value >= -std::numeric_limits<float>::max() ? value : low; }
    void widenHigh(float value) { high = value > high && value <= std::numeric_limits<float>::max() ? value : high; }
    void widen(const ValueRange& other) {
        low = std::min(low, other.low);
        high = std::max(high, other.high);
    }
};

// Each data object is a by-value member of its renderer and never deleted through a base
// pointer, so the family has no virtual destructor.
class BasePlotData {
public:
    explicit BasePlotData(std::size_t count) : m_numDatapoints(static_cast<int>(count)) {}

    // Arguments: datapoint index, mouse y, hit tolerance (data units), return without
    // testing the mouse y, mouse x as a datapoint index (line plots only).
    virtual HoverValue getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                         std::optional<double> xMouse) const = 0;
    // What the plot spans at datapoint i, read from the series when asked (nothing is kept
    // per datapoint): its lowest and highest value there.
    virtual ValueRange rangeAt(std::size_t i) const = 0;
    // The series now holds `count` datapoints.
    void setCount(std::size_t count) { m_numDatapoints = static_cast<int>(count); }

    int m_numDatapoints;

protected:
    ~BasePlotData() = default;
};

class OneValueData : public BasePlotData {
public:
    using BasePlotData::BasePlotData;
    virtual const StdPtrVector<float>& getYData() const = 0;

protected:
    ~OneValueData() = default;
};

class FourValueData : public BasePlotData {
public:
    using BasePlotData::BasePlotData;

protected:
    ~FourValueData() = default;
};

}  // namespace kestrel
