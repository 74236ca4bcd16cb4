/*
 * Turns a cursor state and a set of readouts into text, places that text inside the widget or
 * pane, and paints it over a finished frame. The paint functions measure their text with the font
 * they have just set, pass the size to the matching box function, and draw into the rectangle
 * returned. The box functions and formatters touch no painter, so placement and wording depend on
 * their arguments alone. Nothing is kept between calls, but the painter is not saved or restored,
 * so its pen, brush, font and render hints stay changed afterwards.
 */
#include "widgets/CursorOverlay.h"

#include "charts/axes/ValueTicks.h"
#include "widgets/FontUtils.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kestrel {

namespace {

// Expects components from 0 to 1. The cast drops the fraction, so 0.5 becomes 127.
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

// Zero is kept out of the scientific branch, so with 2 decimals 0 gives "0.00" while 0.005, below
// the 0.01 limit, gives "0.005" instead of rounding. NaN and infinities skip that branch too and
// come out as Qt's words for them.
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
        // A single value with no label shares the name's line; otherwise the name stands alone
        // above its labelled values.
        if (readout.lines.size() == 1 && readout.lines.front().label.empty()) {
            lines << name + ": " + formatNumber(readout.lines.front().value, readout.decimals);
            continue;
        }
        lines << name;
        for (const PopupLine& line : readout.lines) {
            lines << QString::fromStdString(line.label) + ": " + formatNumber(line.value, readout.decimals);
        }
    }
    return lines.join('\n');
}

// Capping the width at the widget's keeps the clamp's upper bound from going negative. With text
// 40 wide in a widget of 800, the box is 46 wide: at mx 10 the centred left of -13 becomes 0, at
// mx 795 it becomes 754.
QRect CursorOverlay::xLabelBox(int mx, QSize text, QSize widget, int hm) {
    const int width = std::min(text.width() + 6, widget.width());
    const int left = std::clamp(mx - width / 2, 0, widget.width() - width);
    return {left, widget.height() - hm, width, std::max(hm - 1, 1)};
}

QRect CursorOverlay::yLabelBox(int my, QSize text, QSize widget, int wm) {
    const int width = std::min(std::max(wm - 2, text.width() + 6), widget.width());
    const int height = std::min(text.height() + 2, widget.height());
    // A value wider than the margin pushes the box left over the plot instead of off the widget:
    // with a widget of 800, wm 60 and text 80 wide, the box is 86 wide and starts at 714, not 741.
    const int left = std::min(widget.width() - wm + 1, widget.width() - width);
    const int top = std::clamp(my - height / 2, 0, widget.height() - height);
    return {left, top, width, height};
}

// In a pane from (0, 0) sized 400 by 300, a 100 by 50 box for a mouse at (50, 280) would start at
// x -62, so it flips right to 62; its bottom would reach 342, so it flips up to 218. QRect's
// right() and bottom() are the last pixel inside, hence the + 1.
QRect CursorOverlay::popupBox(QSize content, QPoint mouse, const QRect& pane) {
    constexpr int kGap = 12;
    int left = mouse.x() - kGap - content.width();
    int top = mouse.y() + kGap;
    if (left < pane.left()) {
        left = mouse.x() + kGap;
    }
    if (top + content.height() > pane.bottom() + 1) {
        top = mouse.y() - kGap - content.height();
    }
    // A pane smaller than the box: its top left corner stays in view.
    left = std::max(std::min(left, pane.right() + 1 - content.width()), pane.left());
    top = std::max(std::min(top, pane.bottom() + 1 - content.height()), pane.top());
    return {QPoint(left, top), content};
}

void CursorOverlay::paintCrosshair(QPainter& painter, const CursorState& cursor,
                                   const BackendCrosshairSettings& settings, QSize widget, int wm, int hm) {
    const int mx = cursor.datapointX;
    const int my = cursor.valueY;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(toQColor(settings.lineColor), settings.options.linewidth, Qt::DashLine));
    if (cursor.overColumns) {
        painter.drawLine(mx, 0, mx, widget.height());
    }
    if (cursor.overBand) {
        painter.drawLine(0, my, widget.width(), my);
    }

    QFont font = utils_getQtFont(settings.options.font);
    font.setPointSize(settings.options.fontSize);
    font.setStyleStrategy(QFont::PreferAntialias);
    painter.setFont(font);
    // Replaces the dashed line pen, so the label boxes get a solid outline in the text colour. The
    // font must already be set here, because boundingRect measures with the painter's current one.
    painter.setPen(toQColor(settings.fontColor));
    painter.setBrush(QBrush(toQColor(settings.backgroundColor), Qt::SolidPattern));

    if (cursor.overColumns) {
        const QString xText = QString::fromStdString(cursor.xLabel);
        drawLabel(painter, xLabelBox(mx, painter.boundingRect(QRect(), Qt::AlignCenter, xText).size(), widget, hm),
                  xText);
    }
    if (cursor.overBand) {
        const std::string compact = cursor.compactValue ? ValueTicks::compactReadout(cursor.yValue) : std::string();
        // An empty compact text, whether not asked for or not available, falls back to the plain
        // number.
        const QString yText =
            compact.empty() ? formatNumber(cursor.yValue, cursor.valueDecimals) : QString::fromStdString(compact);
        drawLabel(painter, yLabelBox(my, painter.boundingRect(QRect(), Qt::AlignCenter, yText).size(), widget, wm),
                  yText);
    }
}

// Starts at the pane's foot and climbs. With pane rows 0 to 299 and text 12 high, top starts at
// 288; a label at 280 to 292 moves it to 267. Each move goes strictly up, so the loop ends, and
// the list is scanned again after a move because the new place may cover a label already passed.
// The order of `taken` therefore doesn't matter.
std::optional<QRect> CursorOverlay::yScaleMarkBox(const QRect& pane, int margin, bool axisRight, QSize text,
                                                  const std::vector<std::pair<int, int>>& taken) {
    const int width = std::min(text.width() + 4, margin);
    const int left = axisRight ? pane.right() + 1 + (margin - width) / 2 : pane.left() - margin + (margin - width) / 2;
    int top = pane.bottom() + 1 - text.height();
    // Up past every label it would cover, until it stands clear of all of them.
    for (bool moved = true; moved && top >= pane.top();) {
        moved = false;
        for (const auto& [from, to] : taken) {
            if (from <= top + text.height() && to >= top) {
                top = from - text.height() - 1;
                moved = true;
            }
        }
    }
    if (top < pane.top()) {
        return std::nullopt;
    }
    return QRect{left, top, width, text.height()};
}

void CursorOverlay::paintYScaleMark(QPainter& painter, const QRect& pane, int margin, bool axisRight,
                                    bool followsData, const BackendCrosshairSettings& settings,
                                    const std::vector<std::pair<int, int>>& taken) {
    static const QString kText = QStringLiteral("auto");
    QFont font = utils_getQtFont(settings.options.font);
    font.setPointSize(std::max(settings.options.fontSize - 2, 6));
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const std::optional<QRect> place =
        yScaleMarkBox(pane, margin, axisRight, {metrics.horizontalAdvance(kText), metrics.height()}, taken);
    if (!place) {
        return;
    }
    const QRect box = *place;
    painter.fillRect(box, toQColor(settings.backgroundColor));
    QColor color = toQColor(settings.fontColor);
    if (!followsData) {
        // Replaces the font colour's own alpha rather than scaling it.
        color.setAlphaF(0.35f);
    }
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, kText);
}

void CursorOverlay::paintValuePopup(QPainter& painter, const QString& text, QPoint mouse,
                                    const BackendHoverValueSettings& settings, const QRect& pane) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QBrush(toQColor(settings.backgroundColor), Qt::SolidPattern));
    QFont font = utils_getQtFont(settings.options.font);
    font.setPointSize(settings.options.fontSize);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // Splits at the same line break popupText joins with. An empty text still gives one empty
    // line, and so a small box.
    const QStringList lines = text.split('\n');
    int w = 0;
    for (const QString& line : lines) {
        w = std::max(w, metrics.horizontalAdvance(line));
    }
    constexpr int kPad = 5;
    const QSize content(w + 2 * kPad, static_cast<int>(lines.size()) * metrics.height() + 2 * kPad);
    const QRect box = popupBox(content, mouse, pane);
    painter.setPen(toQColor(settings.borderColor));
    // A stroked rectangle extends one pen width beyond its size, so it is shrunk by a pixel to
    // stay within the box that was fitted to the pane.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(toQColor(settings.fontColor));
    // drawText with a point takes the baseline, not the top, so the first line starts one ascent
    // below the padding.
    int baseline = box.top() + kPad + metrics.ascent();
    for (const QString& line : lines) {
        painter.drawText(box.left() + kPad, baseline, line);
        baseline += metrics.height();
    }
}

}  // namespace kestrel
