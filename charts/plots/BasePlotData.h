// Data side of a plot: extent per datapoint and the value under the mouse.
#pragma once

#include "charts/plots/StdPtrVector.h"

#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

struct OhlcValues {
    float open = 0.0f;
    float high = 0.0f;
    float low = 0.0f;
    float close = 0.0f;
};

using HoverValue = std::optional<std::variant<OhlcValues, double>>;

// Each data object is a by-value member of its renderer and never deleted through a base
// pointer, so the family has no virtual destructor.
class BasePlotData {
public:
    explicit BasePlotData(std::size_t count) : m_numDatapoints(static_cast<int>(count)) {}

    // Arguments: datapoint index, mouse y, hit tolerance (data units), return without
    // testing the mouse y, mouse x as a datapoint index (line plots only).
    virtual HoverValue getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                         std::optional<double> xMouse) const = 0;
    // Lowest and highest value at each datapoint.
    virtual const StdPtrVector<float>& getMinVector() const = 0;
    virtual const StdPtrVector<float>& getMaxVector() const = 0;
    // Widens the joint per-datapoint range of a subplot by this plot's values; NaN never
    // wins, and an entry that is NaN so far takes the plot's value.
    // Entries from `from` on only.
    virtual void extendJointRange(std::vector<float>& jointMin, std::vector<float>& jointMax,
                                  std::size_t from = 0) const;
    // The series now holds `count` datapoints.
    void setCount(std::size_t count) { m_numDatapoints = static_cast<int>(count); }

    int m_numDatapoints;

protected:
    ~BasePlotData() = default;
    static void extendAt(std::vector<float>& jointMin, std::vector<float>& jointMax, std::size_t index, float lo,
                         float hi);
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
