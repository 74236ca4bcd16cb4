// Synthesised keyboard, mouse and wheel input for a chart's GL widget, as a user gives it:
// the global pointer moves with the cursor, since keys and drags read it.
#pragma once

#include <QPoint>
#include <Qt>

namespace kestrel {

class CentralOpenGlWidget;

class InputDriver {
public:
    virtual ~InputDriver() = default;

    void key(int k, bool press, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void tap(int k);
    // The cursor moves there (logical pixels from the widget's top left).
    void moveTo(QPoint p);
    // A press or release where the cursor is.
    void button(Qt::MouseButton b, bool press);
    void click();
    // Press, release, double-click and release of the left button, as the toolkit sends them.
    void doubleClick();
    void wheel(QPoint p, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void enter();
    void focusOut();

protected:
    virtual CentralOpenGlWidget& widget() = 0;

private:
    Qt::MouseButtons m_buttons;
};

}  // namespace kestrel
