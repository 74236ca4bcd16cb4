// What the axes need of the shared x data: the label text of datapoint indices.
#pragma once

#include <string>
#include <vector>

class XTickLabelSource {
public:
    // One text per index, in order; indices lie within the series.
    virtual std::vector<std::string> tickLabels(const std::vector<int>& indices) const = 0;

protected:
    ~XTickLabelSource() = default;
};
