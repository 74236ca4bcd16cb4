// The fills' program: one segment of a fill per instance between its two edges, split where
// they cross, or (`columns`) one aggregate's spans per instance, each side in its colours:
// spans aggregated for the fill, or (`fromRuns`) those of its line's envelope runs.
#pragma once

#include "charts/shaders/SeriesProgram.h"

namespace kestrel {

// The colours of a fill's two sides (first above, first below), each from the bottom of the
// band to its top.
struct FillColors {
    glm::vec4 aboveTop;
    glm::vec4 aboveBottom;
    glm::vec4 belowTop;
    glm::vec4 belowBottom;
};

class FillProgram : public SeriesProgram {
public:
    // Where a fill's second edge is: the pane's bottom, a base value, a second series.
    enum EdgeKind { paneBottom = 0, base = 1, series = 2 };

    explicit FillProgram(bool columns, bool fromRuns = false);

    // `paneBottom`: the band's bottom edge in axis units relative to the origin.
    void setFill(const FillColors& colors, EdgeKind edge, float base, float paneBottom) const;
    // Columns: the spans of the first above the second (0) or below it (1).
    void setPart(int part) const { set(m_part, part); }

private:
    int m_aboveTop;
    int m_aboveBottom;
    int m_belowTop;
    int m_belowBottom;
    int m_edgeKind;
    int m_base;
    int m_paneBottom;
    int m_part;
};

}  // namespace kestrel
