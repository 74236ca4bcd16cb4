#include "widgets/CellEventReporter.h"

#include "widgets/CursorReadout.h"

#include <QTimer>
#include <QWidget>

namespace kestrel {

namespace {

constexpr int kFrameMs = 16;

}  // namespace

void CellEventReporter::viewShown(const XView& view) {
    const std::pair<double, double> edges{view.from, view.to};
    const bool changed = m_toldView && *m_toldView != edges;
    m_toldView = edges;
    if (changed && m_callbacks != nullptr && m_callbacks->viewChange) {
        // A frame in progress cannot take the host's changes to the chart.
        const bool queued = m_pendingView.has_value();
        m_pendingView = ViewEvent{0, 0, view};
        if (!queued && !m_tellingView) {
            QTimer::singleShot(0, &m_cell, [this] { tellPendingView(); });
        }
    }
}

void CellEventReporter::tellPendingView() {
    // Within the view callback (a capture it makes), the view waits for the callback's end.
    if (!m_pendingView || m_tellingView) {
        return;
    }
    const ViewEvent event = *m_pendingView;
    m_pendingView.reset();
    if (m_callbacks == nullptr || !m_callbacks->viewChange) {
        return;
    }
    m_tellingView = true;
    {
        const struct Told {
            bool& telling;
            ~Told() { telling = false; }
        } told{m_tellingView};
        m_callbacks->viewChange(m_cell, event);
    }
    // Views the callback made are told a frame later: a callback that moves the view each
    // time it is told never starves the loop.
    if (m_pendingView) {
        QTimer::singleShot(kFrameMs, &m_cell, [this] { tellPendingView(); });
    }
}

void CellEventReporter::crosshairMoved(const CursorReadout& cursor) {
    const CursorState& state = cursor.state();
    if (!state.overBand || !state.overColumns) {
        return;
    }
    const std::tuple<int, int, double> here{state.hoveredLinkedSubplot, state.tickIndex, state.yValue};
    if (m_toldCrosshair == here) {
        return;
    }
    m_toldCrosshair = here;
    if (m_callbacks != nullptr && m_callbacks->crosshairMove) {
        m_callbacks->crosshairMove(m_cell, cursor.event());
    }
}

void CellEventReporter::clicked(const CursorReadout& cursor) {
    if (cursor.state().overBand && cursor.state().overColumns && m_callbacks != nullptr && m_callbacks->click) {
        m_callbacks->click(m_cell, cursor.event());
    }
}

void CellEventReporter::crosshairLeft(bool byCode) {
    if (m_callbacks != nullptr && m_callbacks->crosshairLeave && !byCode) {
        m_callbacks->crosshairLeave(m_cell);
    }
    m_toldCrosshair.reset();
}

}  // namespace kestrel
