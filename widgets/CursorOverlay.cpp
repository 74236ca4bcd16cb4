#include "widgets/CursorOverlay.h"

#include "widgets/FontUtils.h"

#include <QFontMetrics>
#include <QStringList>

#include <cmath>

namespace {

QColor toQColor(const glm::vec4& c) {
    return QColor(static_cast<int>(c.r * 255.0f), static_cast<int>(c.g * 255.0f), static_cast<int>(c.b * 255.0f),
                  static_cast<int>(c.a * 255.0f));
}

// A label box: outlined in the text colour, filled with the background, text centred.
void drawLabel(QPainter& painter, const QRect& box, const QString& text) {
    painter.drawRect(box);
    painter.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

QString CursorOverlay::formatNumber(double value, int decimals) {
    const double magnitude = std::abs(value);
    if (std::isfinite(value) && magnitude != 0.0 && (magnitude >= 1e9 || magnitude < std::pow(10.0, -decimals))) {
        return QString::number(value, 'g', 6);
    }
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith('-') && text.mid(1).remove('0').remove('.').isEmpty()) {
        text.remove(0, 1);  // "-0.00": a tiny negative rounded to zero, or a negative zero
    }
    return text;
}

QString CursorOverlay::popupText(const std::vector<PlotReadout>& readouts) {
    QStringList lines;
    for (const PlotReadout& readout : readouts) {
        const QString name = QString::fromStdString(readout.name);
        if (const auto* candle = std::get_if<OhlcValues>(&readout.value)) {
            lines << name << "Open: " + formatNumber(candle->open, 2) << "High: " + formatNumber(candle->high, 2)
                  << "Low: " + formatNumber(candle->low, 2) << "Close: " + formatNumber(candle->close, 2);
        } else {
            lines << name + ": " + formatNumber(std::get<double>(readout.value), 2);
        }
    }
    return lines.join('\n');
}

void CursorOverlay::paintCrosshair(QPainter& painter, const CursorState& cursor,
                                   const BackendCrosshairSettings& settings, QSize widget, int wm, int hm) {
    const int mx = cursor.mousePos.x();
    const int my = cursor.mousePos.y();
    const int w = widget.width();
    const int h = widget.height();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(toQColor(settings.lineColor), settings.options.linewidth, Qt::DashLine));
    painter.drawLine(mx, 0, mx, h);
    painter.drawLine(0, my, w, my);

    QFont font = utils_getQtFont(settings.options.font);
    font.setPointSize(settings.options.fontSize);
    font.setStyleStrategy(QFont::PreferAntialias);
    painter.setFont(font);
    painter.setPen(toQColor(settings.fontColor));
    painter.setBrush(QBrush(toQColor(settings.backgroundColor), Qt::SolidPattern));

    const QString xText = QString::fromStdString(cursor.xLabel);
    const QRect xBounds = painter.boundingRect(QRect(), Qt::AlignCenter, xText);
    const int tw = xBounds.width() - 1;
    const int th = xBounds.height() - 1;
    const int xLeft = mx - tw / 2;
    const int xTop = (h - 1 - hm) + ((th + 1) / 2 - th / 2);
    drawLabel(painter, QRect(QPoint(xLeft, xTop), QPoint(xLeft + tw, xTop + hm - 2)), xText);

    const QString yText = formatNumber(cursor.yValue, 3);
    const int yh = painter.boundingRect(QRect(), Qt::AlignCenter, yText).height() - 1;
    const int yLeft = (w - 1) + 2 - wm + (wm - 1) / 2 - (wm - 2) / 2;
    const int yTop = my - yh / 2;
    drawLabel(painter, QRect(QPoint(yLeft, yTop), QPoint(yLeft + wm - 2, yTop + yh)), yText);
}

void CursorOverlay::paintValuePopup(QPainter& painter, const QString& text, QPoint mouse,
                                    const BackendHoverValueSettings& settings, int widgetHeight) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QBrush(toQColor(settings.backgroundColor), Qt::SolidPattern));
    QFont font = utils_getQtFont(settings.options.font);
    font.setPointSize(settings.options.fontSize);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QStringList lines = text.split('\n');
    int w = 0;
    int h = 0;
    for (const QString& line : lines) {
        const QRect bounds = metrics.boundingRect(line);
        w = std::max(w, bounds.right() - bounds.left() + 1);
        h += metrics.height();
    }
    int left = mouse.x() - w - 20;
    int top = mouse.y() + 10;
    int right = mouse.x() - 11;
    int bottom = mouse.y() + 19 + h;
    if (left < 0) {
        left = 1;
        right = w + 10;
    }
    if (widgetHeight < bottom) {
        top = widgetHeight - h - 10;
        bottom = widgetHeight - 1;
    }
    painter.setPen(toQColor(settings.borderColor));
    painter.drawRect(QRect(QPoint(left, top), QPoint(right, bottom)));
    painter.setPen(toQColor(settings.fontColor));
    int baseline = top + metrics.ascent() + 5;
    for (const QString& line : lines) {
        painter.drawText(left + 5, baseline, line);
        baseline += metrics.height();
    }
}
