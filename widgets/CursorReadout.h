// What lies under the cursor of one chart cell and what is read out there: the linked subplot
// and datapoint under it (or under the crosshair code put), the value popup's text, the event
// the host is told of, and the crosshair and popup painted over a frame.
#pragma once

#include "config/BackendSettings.h"
#include "config/Settings.h"
#include "widgets/CursorState.h"

#include <QPointF>
#include <QRect>
#include <QString>

#include <optional>
#include <utility>

class QPainter;
class QWidget;

namespace kestrel {

class LinkedSubplot;
class RenderManager;

class CursorReadout {
public:
    // `widget` gives the size and pixel ratio; the scene is attached once it is made.
    explicit CursorReadout(const QWidget& widget) : m_widget(widget) {}
    void attach(const RenderManager& scene) { m_scene = &scene; }

    // An x in device pixels as a proportion of the plot area's width.
    double xProportionAt(double deviceX) const;
    // The linked subplot under a y in logical widget pixels and the proportion of its height
    // there; (-1, 0) over none.
    std::pair<int, double> subplotAt(double y) const;
    // Beside the plot area, on the y axis' side, at a proportion of the plot's width.
    bool besidePlotOnAxisSide(double xProportion) const;
    // The top linked subplot that holds plots; -1 when none does.
    int firstSubplotWithData() const;

    const CursorState& state() const { return m_state; }
    // Nothing is read out before the cursor enters.
    bool inside() const { return m_inside; }
    // The cursor is at `position` (logical pixels) inside the widget.
    void place(QPointF position);
    void leave();
    // Read afresh in this frame's views: a pan, zoom, reset or new data moves the data under
    // a still cursor.
    void refresh();

    // Where the value under the cursor snaps to.
    void setMagnet(CrosshairMagnet magnet) { m_magnet = magnet; }

    // The code's or a linked cell's crosshair stands in for the cursor until cleared.
    void setCodeCrosshair(std::optional<CodeCrosshair> crosshair);
    const std::optional<CodeCrosshair>& codeCrosshair() const { return m_code; }

    // What lies under the cursor as an event for the host (row and column left 0).
    ChartEvent event() const;
    // The popup's text; empty when it shows nothing. The lead plot is stepped back
    // `leadSteps` times from the one that leads; `nearOnly` reads only plots near the cursor.
    QString popupText(long leadSteps, bool nearOnly) const;
    // Each linked subplot's line of values, then the crosshair (its lines, labels and scale
    // mark) and the popup, as asked.
    void paint(QPainter& painter, const BackendCrosshairSettings& look, bool crosshair,
               const BackendHoverValueSettings* popup, long leadSteps) const;

private:
    // Where the code's crosshair stands in widget pixels, in this frame's view.
    QPoint codeCrosshairPosition() const;
    // The plot area of the hovered linked subplot, in logical pixels from the top left.
    QRect hoveredPane() const;
    // The logical row of `value` in a linked subplot's band.
    double rowOf(const LinkedSubplot& subplot, double value) const;
    // The value under the user's cursor moved where the magnet puts it, with its row.
    void snapValue(const LinkedSubplot& subplot);
    void paintCrosshair(QPainter& painter, const BackendCrosshairSettings& settings) const;
    // Each linked subplot's line of values, at the datapoint the crosshair reads or the newest,
    // on boxes of the crosshair's label colour.
    void paintValueLines(QPainter& painter, const BackendCrosshairSettings& look) const;

    const QWidget& m_widget;
    const RenderManager* m_scene = nullptr;
    CursorState m_state;
    bool m_inside = false;
    std::optional<CodeCrosshair> m_code;
    CrosshairMagnet m_magnet = CrosshairMagnet::off;
};

}  // namespace kestrel
