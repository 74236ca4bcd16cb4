#include "widgets/LineDrawingGesture.h"

#include "scene/RenderManager.h"
#include "widgets/CursorReadout.h"

#include <utility>

namespace kestrel {

LineDrawingGesture::LineDrawingGesture(Submit submit, const CursorReadout& cursor, BackendDrawLineSettings settings)
    : m_submit(std::move(submit)), m_cursor(cursor), m_settings(std::move(settings)) {}

void LineDrawingGesture::click(int subplot) {
    const auto at = static_cast<std::size_t>(subplot);
    if (!m_started) {
        m_submit([this, at] {
            m_scene->linkedSubplot(at).startLineDraw(m_cursor.state().xValue, m_cursor.state().yValue, m_settings);
        });
    } else {
        m_submit([this, at] { m_scene->linkedSubplot(at).endLineDraw(); });
    }
    m_started = !m_started;
}

void LineDrawingGesture::follow() {
    // Over the subplot that is being drawn on, as the cursor is when the task runs.
    m_submit([this] {
        const CursorState& cursor = m_cursor.state();
        if (cursor.hoveredLinkedSubplot != -1) {
            m_scene->linkedSubplot(static_cast<std::size_t>(cursor.hoveredLinkedSubplot))
                .mouseMoveLineDrawA(cursor.xValue, cursor.yValue);
        }
    });
}

void LineDrawingGesture::addPriceLine(int subplot) {
    m_submit([this, at = static_cast<std::size_t>(subplot)] {
        LinkedSubplot& target = m_scene->linkedSubplot(at);
        if (target.drawnLineRenderers().size() < LinkedSubplot::kMaxDrawnLines) {
            target.addDrawnLine({DrawnLineKind::price, 0.0, m_cursor.state().yValue, 0.0, 0.0}, m_settings);
        }
    });
}

void LineDrawingGesture::removeLineAtCursor(int subplot) {
    m_submit([this, at = static_cast<std::size_t>(subplot)] {
        m_scene->linkedSubplot(at).removeDrawnLineAt(m_cursor.state().xValue, m_cursor.state().yValue);
    });
}

}  // namespace kestrel
