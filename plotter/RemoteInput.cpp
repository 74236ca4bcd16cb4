/*
 * Replays remote events as Qt events, sent synchronously with sendEvent to the chart widgets
 * inside m_window. A resize, a key or a leave is dealt with first in deliver() and returns early;
 * pointer events go on through hover, button state and dispatch to one target chart. m_hovered,
 * m_grabbed and m_buttons carry over from one event to the next, so events have to be delivered in
 * the order they happened. A release that never arrives leaves its button held and the grab in
 * place.
 */
#include "plotter/RemoteInput.h"

#include "widgets/CentralOpenGlWidget.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace kestrel {

namespace {

// The bits add up: 5 (1 + 4) gives Shift and Alt. Bits above 8 are ignored.
Qt::KeyboardModifiers modifiersOf(int bits) {
    Qt::KeyboardModifiers m;
    m.setFlag(Qt::ShiftModifier, (bits & 1) != 0);
    m.setFlag(Qt::ControlModifier, (bits & 2) != 0);
    m.setFlag(Qt::AltModifier, (bits & 4) != 0);
    m.setFlag(Qt::MetaModifier, (bits & 8) != 0);
    return m;
}

// Any number but 1 and 2 gives the left button, so the result counts only for kinds that carry a
// button.
Qt::MouseButton buttonOf(int button) {
    return button == 1 ? Qt::MiddleButton : button == 2 ? Qt::RightButton : Qt::LeftButton;
}

}  // namespace

// childAt() returns the innermost widget, which may be a child of a chart, so the search climbs
// the parents until it meets one. Null when the position is over no chart.
CentralOpenGlWidget* RemoteInput::chartAt(QPoint position) const {
    for (QWidget* w = m_window.childAt(position); w != nullptr; w = w->parentWidget()) {
        if (auto* chart = qobject_cast<CentralOpenGlWidget*>(w)) {
            return chart;
        }
    }
    return nullptr;
}

void RemoteInput::hover(CentralOpenGlWidget* chart, QPoint position) {
    if (chart == m_hovered) {
        return;
    }
    // The old chart gets its leave before the new one gets its enter. The QPointer reads as null
    // once its chart is destroyed, so a deleted chart is sent nothing.
    if (m_hovered) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(m_hovered, &leave);
    }
    m_hovered = chart;
    if (chart != nullptr) {
        const QPointF local = chart->mapFrom(&m_window, position);
        QEnterEvent enter(local, local, m_window.mapToGlobal(QPointF(position)));
        QCoreApplication::sendEvent(chart, &enter);
    }
}

void RemoteInput::deliver(const RemoteEvent& event) {
    using Kind = RemoteEvent::Kind;
    if (event.kind == Kind::resize) {
        m_window.resize(event.width, event.height);
        return;
    }
    const Qt::KeyboardModifiers modifiers = modifiersOf(event.modifiers);
    if (event.kind == Kind::keyPress || event.kind == Kind::keyRelease) {
        // Before the pointer has entered a chart, or once it has left them, keys go to the first
        // chart found in the window.
        CentralOpenGlWidget* chart = m_hovered ? m_hovered.data() : m_window.findChild<CentralOpenGlWidget*>();
        if (chart != nullptr) {
            QKeyEvent key(event.kind == Kind::keyPress ? QEvent::KeyPress : QEvent::KeyRelease, event.key, modifiers);
            QCoreApplication::sendEvent(chart, &key);
        }
        return;
    }
    if (event.kind == Kind::leave) {
        // While a chart holds the mouse its hover stays, so a drag can run past the window's edge
        // and come back.
        if (!m_grabbed) {
            hover(nullptr, {});
        }
        return;
    }
    const QPoint position(event.x, event.y);
    const QPoint global = m_window.mapToGlobal(position);
    for (CentralOpenGlWidget* chart : m_window.findChildren<CentralOpenGlWidget*>()) {
        chart->setRemotePointer(global);
    }
    CentralOpenGlWidget* under = chartAt(position);
    if (!m_grabbed) {
        hover(under, position);
    }
    CentralOpenGlWidget* target = m_grabbed ? m_grabbed.data() : under;
    const Qt::MouseButton button = buttonOf(event.button);
    // The state changes before the event is built: with the left button down, pressing the right
    // one reports both, and releasing it reports the left alone. It also changes before the return
    // for a missing target, so a release over no chart still clears its button.
    if (event.kind == Kind::press) {
        m_buttons |= button;
    } else if (event.kind == Kind::release) {
        m_buttons &= ~Qt::MouseButtons(button);
    }
    if (target == nullptr) {
        return;
    }
    const QPointF local = target->mapFrom(&m_window, QPointF(position));
    switch (event.kind) {
        case Kind::move: {
            QMouseEvent move(QEvent::MouseMove, local, local, QPointF(global), Qt::NoButton, m_buttons, modifiers);
            QCoreApplication::sendEvent(target, &move);
            break;
        }
        case Kind::press:
        case Kind::release:
        case Kind::doubleClick: {
            const QEvent::Type type = event.kind == Kind::press     ? QEvent::MouseButtonPress
                                      : event.kind == Kind::release ? QEvent::MouseButtonRelease
                                                                    : QEvent::MouseButtonDblClick;
            // A double click leaves m_buttons as it is, so its button is added for this event
            // only.
            QMouseEvent click(type, local, local, QPointF(global), button,
                              event.kind == Kind::doubleClick ? m_buttons | button : m_buttons, modifiers);
            QCoreApplication::sendEvent(target, &click);
            break;
        }
        case Kind::wheel: {
            QWheelEvent wheel(local, QPointF(global), QPoint(), QPoint(0, static_cast<int>(event.wheelDelta)),
                              m_buttons, modifiers, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(target, &wheel);
            break;
        }
        default:
            break;
    }
    // The widget a button went down on keeps the mouse until every button is up.
    if (event.kind == Kind::press) {
        // With a second button pressed during a drag, target is already the grabbed chart, so the
        // grab does not move.
        m_grabbed = target;
    } else if (m_buttons == Qt::NoButton) {
        m_grabbed.clear();
        // Hover stood still during the drag; now it catches up with the chart under the pointer.
        hover(under, position);
    }
}

}  // namespace kestrel
