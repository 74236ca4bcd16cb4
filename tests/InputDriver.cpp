/*
 * Builds Qt events by hand and delivers them with sendEvent, so the widget has handled an event by
 * the time the call returns. Two things carry over between calls: the buttons held down, and the
 * global cursor, which moveTo sets and which presses and double clicks read back for their
 * position. Call moveTo before them to choose where they land.
 */
#include "InputDriver.h"

#include "widgets/CentralOpenGlWidget.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace kestrel {

void InputDriver::key(int k, bool press, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, k, modifiers);
    QCoreApplication::sendEvent(&widget(), &event);
}

void InputDriver::tap(int k) {
    key(k, true);
    key(k, false);
}

void InputDriver::moveTo(QPoint p) {
    QCursor::setPos(widget().mapToGlobal(p));
    QMouseEvent event(QEvent::MouseMove, p, widget().mapToGlobal(p), Qt::NoButton, m_buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget(), &event);
}

void InputDriver::button(Qt::MouseButton b, bool press) {
    const QPoint p = widget().mapFromGlobal(QCursor::pos());
    // Updated before the event is built: as in Qt's own events, the held buttons include the one
    // just pressed and leave out the one just released.
    m_buttons = press ? (m_buttons | b) : (m_buttons & ~Qt::MouseButtons(b));
    QMouseEvent event(press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, p, widget().mapToGlobal(p), b,
                      m_buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget(), &event);
}

void InputDriver::click() {
    button(Qt::LeftButton, true);
    button(Qt::LeftButton, false);
}

void InputDriver::doubleClick() {
    click();
    const QPoint p = widget().mapFromGlobal(QCursor::pos());
    // The second press comes as a double-click event and not through button(), so the held button
    // is marked here; the release below clears it.
    m_buttons |= Qt::LeftButton;
    QMouseEvent event(QEvent::MouseButtonDblClick, p, widget().mapToGlobal(p), Qt::LeftButton, m_buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget(), &event);
    button(Qt::LeftButton, false);
}

void InputDriver::wheel(QPoint p, int notches, Qt::KeyboardModifiers modifiers) {
    // Qt counts 120 units of angle to a wheel notch, so -2 notches become -240. The pixel delta is
    // left empty.
    QWheelEvent event(p, widget().mapToGlobal(p), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&widget(), &event);
}

void InputDriver::enter() {
    QEnterEvent event{QPointF(), QPointF(), QPointF()};
    QCoreApplication::sendEvent(&widget(), &event);
}

void InputDriver::focusOut() {
    QFocusEvent event(QEvent::FocusOut);
    QCoreApplication::sendEvent(&widget(), &event);
}

}  // namespace kestrel
