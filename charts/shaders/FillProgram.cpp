/*
 * Chooses the vertex shader for the form of the fill at construction, then writes the colours and
 * edges of a fill in one call.
 */
#include "charts/shaders/FillProgram.h"

namespace kestrel {

// `fromRuns` counts only together with `columns`; without `columns` the segment shader is taken
// whatever its value.
FillProgram::FillProgram(bool columns, bool fromRuns)
    : SeriesProgram(!columns ? "fill_vertex.shader" : fromRuns ? "fill_run_vertex.shader" : "fill_column_vertex.shader",
                    "fill_fragment.shader"),
      m_aboveTop(uniformLocation("aboveTop")),
      m_aboveBottom(uniformLocation("aboveBottom")),
      m_belowTop(uniformLocation("belowTop")),
      m_belowBottom(uniformLocation("belowBottom")),
      m_edgeKind(uniformLocation("edgeKind")),
      m_base(uniformLocation("base")),
      m_paneBottom(uniformLocation("paneBottom")),
      m_part(uniformLocation("part")) {}

// Does not touch `part`: column draws choose their side separately through setPart().
void FillProgram::setFill(const FillColors& colors, EdgeKind edge, float base, float paneBottom) const {
    set(m_aboveTop, colors.aboveTop);
    set(m_aboveBottom, colors.aboveBottom);
    set(m_belowTop, colors.belowTop);
    set(m_belowBottom, colors.belowBottom);
    set(m_edgeKind, static_cast<int>(edge));
    set(m_base, base);
    set(m_paneBottom, paneBottom);
}

}  // namespace kestrel
