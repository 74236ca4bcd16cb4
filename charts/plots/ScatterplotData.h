// Scatter points: the datapoint index each one is attached to, and its y value.
#pragma once

#include "charts/plots/BasePlotData.h"
#include "config/Settings.h"

#include <functional>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

class SharedXData;

using ScatterX = std::variant<StdPtrVector<int>, std::reference_wrapper<const std::vector<std::string>>,
                              std::reference_wrapper<const std::vector<TimePoint>>>;

class ScatterplotData : public OneValueData {
public:
    // Labels and time points are converted to indices; throws std::invalid_argument for
    // one that is not on the x axis.
    ScatterplotData(const ScatterX& x, const float* y, std::size_t count, const SharedXData& xData);

    // The first point at the datapoint index, if the mouse y is near it.
    HoverValue getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                 std::optional<double> xMouse) const override;
    const StdPtrVector<float>& getYData() const override { return m_y; }
    const StdPtrVector<float>& getMinVector() const override { return m_y; }
    const StdPtrVector<float>& getMaxVector() const override { return m_y; }
    const StdPtrVector<int>& xIndices() const { return m_xIndices; }

private:
    StdPtrVector<float> m_y;
    std::vector<int> m_convertedIndices;
    StdPtrVector<int> m_xIndices;
    std::unordered_set<int> m_indexSet;
};
