// The overlays painted with QPainter over a frame: the crosshair with its x label and y
// value, and the value popup beside the cursor.
#pragma once

#include "charts/plots/BasePlotData.h"
#include "config/BackendSettings.h"
#include "scene/LinkedSubplot.h"
#include "widgets/CursorState.h"

#include <QPainter>
#include <QSize>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace kestrel {

class CursorOverlay {
public:
    // Dashed lines through the cursor, the x label in the bottom margin (hm logical pixels
    // high) and the y value in the right margin (wm wide).
    static void paintCrosshair(QPainter& painter, const CursorState& cursor, const BackendCrosshairSettings& settings,
                               QSize widget, int wm, int hm);
    // The text in a box beside the cursor, kept inside `pane` (the hovered subplot).
    static void paintValuePopup(QPainter& painter, const QString& text, QPoint mouse,
                                const BackendHoverValueSettings& settings, const QRect& pane);

    // "auto" at the foot of the y axis' margin beside `pane` (`margin` wide, on the right or
    // the left): clear while the axis follows the data, faint once stretched by hand.
    // It stands clear of the rows `taken` (the tick labels', top and bottom), moving up past
    // them; with no room left in the pane's height it is not drawn.
    static void paintYScaleMark(QPainter& painter, const QRect& pane, int margin, bool axisRight, bool followsData,
                                const BackendCrosshairSettings& settings, const std::vector<std::pair<int, int>>& taken);
    static std::optional<QRect> yScaleMarkBox(const QRect& pane, int margin, bool axisRight, QSize text,
                                              const std::vector<std::pair<int, int>>& taken);

    // Where the boxes go, in logical pixels: the x label centred under the cursor in the
    // bottom margin and the y value beside the axis, both whole inside the widget; the popup
    // (`content` big) below and left of the cursor, else right of it or above it, inside
    // the pane.
    static QRect xLabelBox(int mx, QSize text, QSize widget, int hm);
    static QRect yLabelBox(int my, QSize text, QSize widget, int wm);
    static QRect popupBox(QSize content, QPoint mouse, const QRect& pane);

    // A line per readout, "Name: value"; a candle as its name over "Open: …", "High: …",
    // "Low: …" and "Close: …"; each readout's values with its own decimals.
    static QString popupText(const std::vector<PlotReadout>& readouts);
    // Fixed notation with `decimals`; values too large or too small for it to stay readable
    // in scientific notation, and never a negative zero.
    static QString formatNumber(double value, int decimals);
};

}  // namespace kestrel
