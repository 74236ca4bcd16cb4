// A served page's input given to a chart's window as the toolkit gives the system's: mouse
// and wheel events to the chart widget under the pointer (to the one a button went down on
// until it is released), enter and leave as the pointer crosses them, keys to the chart
// last under the pointer. The widgets take them through the same input table as the window's.
#pragma once

#include "plotter/ChartServer.h"

#include <QPointer>

class QWidget;

namespace kestrel {

class CentralOpenGlWidget;

class RemoteInput {
public:
    explicit RemoteInput(QWidget& window) : m_window(window) {}

    void deliver(const RemoteEvent& event);
    // A button is held: a drag may be under way.
    bool buttonHeld() const { return m_buttons != Qt::NoButton; }

private:
    CentralOpenGlWidget* chartAt(QPoint position) const;
    void hover(CentralOpenGlWidget* chart, QPoint position);

    QWidget& m_window;
    QPointer<CentralOpenGlWidget> m_hovered;
    QPointer<CentralOpenGlWidget> m_grabbed;
    Qt::MouseButtons m_buttons = Qt::NoButton;
};

}  // namespace kestrel
