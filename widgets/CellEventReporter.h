// Tells the host what happened in one chart cell, through the callbacks the plotter set: a
// click and a crosshair move at once, a changed x view after the frame that shows it (from
// the event loop, where the host may change the chart), each told once.
#pragma once

#include "config/Settings.h"
#include "widgets/ChartCallbacks.h"

#include <optional>
#include <tuple>
#include <utility>

class QWidget;

namespace kestrel {

class CursorReadout;

class CellEventReporter {
public:
    explicit CellEventReporter(QWidget& cell) : m_cell(cell) {}
    // Null: the host hears nothing.
    void setCallbacks(const ChartCallbacks* callbacks) { m_callbacks = callbacks; }

    // A frame showed `view`: an x view other than the one last told is told from the event
    // loop (the chart's first view is its own, not a change).
    void viewShown(const XView& view);
    // The view was moved to follow a linked cell: that is not told.
    void viewFollowed(std::pair<double, double> edges) { m_toldView = edges; }
    // Tells a view still waiting, as a capture of its frame does.
    void tellPendingView();

    // The crosshair over the datapoints, told when on another datapoint, subplot or value.
    void crosshairMoved(const CursorReadout& cursor);
    void clicked(const CursorReadout& cursor);
    // The cursor left the cell; `byCode`: the crosshair is code's, so nothing is told.
    void crosshairLeft(bool byCode);

private:
    QWidget& m_cell;
    const ChartCallbacks* m_callbacks = nullptr;
    std::optional<std::pair<double, double>> m_toldView;
    std::optional<ViewEvent> m_pendingView;
    bool m_tellingView = false;  // the view callback runs
    std::optional<std::tuple<int, int, double>> m_toldCrosshair;  // subplot, datapoint, value
};

}  // namespace kestrel
