// The series of a filled plot and where its fill reaches: the first series, and down to the
// pane's bottom (an area), to a base value (a baseline) or to a second series (a fill
// between two).
#pragma once

#include "charts/plots/BasePlotData.h"

namespace kestrel {

enum class FillEdge { paneBottom, base, series };

class FillData : public BasePlotData {
public:
    FillData(StdPtrVector<float> first, StdPtrVector<float> second, FillEdge edge, float base);
    void setSeries(StdPtrVector<float> first, StdPtrVector<float> second) {
        m_first = first;
        m_second = second;
        setCount(first.size);
    }

    // Over the span the fill covers there: the first value of an area or a baseline, both
    // values of a fill between two (as open and close).
    HoverValue getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                 std::optional<double> xMouse) const override;
    // An area spans its value (the pane's bottom follows the view); a baseline its value and
    // the base; a fill between two both values. NaN is a gap.
    ValueRange rangeAt(std::size_t i) const override;
    // The other edge's value at datapoint i (the base, or the second series).
    float secondAt(std::size_t i) const { return m_edge == FillEdge::series ? m_second.data[i] : m_base; }

    FillEdge edge() const { return m_edge; }
    float base() const { return m_base; }
    const StdPtrVector<float>& first() const { return m_first; }
    const StdPtrVector<float>& second() const { return m_second; }

private:
    StdPtrVector<float> m_first;
    StdPtrVector<float> m_second;  // empty unless the edge is a series
    FillEdge m_edge;
    float m_base;
};

}  // namespace kestrel
