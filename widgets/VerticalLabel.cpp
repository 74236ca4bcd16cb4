#include "widgets/VerticalLabel.h"

#include <QFontMetrics>
#include <QPainter>

namespace kestrel {

VerticalLabel::VerticalLabel(QWidget* parent, bool axisRight) : QLabel(parent), m_axisRight(axisRight) {}

void VerticalLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m_axisRight) {
        painter.translate(width(), 0);
        painter.rotate(90);
    } else {
        painter.translate(0, height());
        painter.rotate(-90);
    }
    painter.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
}

QSize VerticalLabel::sizeHint() const {
    const QSize s = QFontMetrics(font()).size(Qt::TextSingleLine, text());
    return {s.height(), s.width()};
}

// A text taller than the cell is cut at its ends instead of pushing the plot aside.
QSize VerticalLabel::minimumSizeHint() const { return {sizeHint().width(), 1}; }

}  // namespace kestrel
