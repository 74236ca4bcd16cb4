// Where a chart's widgets tell the host what happened: a click, the crosshair moving, the x
// view changing. Set by the plotter for every cell; each is given the widget of the cell.
#pragma once

#include "config/Settings.h"

#include <functional>

class QWidget;

namespace kestrel {

struct ChartCallbacks {
    std::function<void(const QWidget& cell, ChartEvent event)> click;
    std::function<void(const QWidget& cell, ChartEvent event)> crosshairMove;
    std::function<void(const QWidget& cell)> crosshairLeave;
    std::function<void(const QWidget& cell, ViewEvent event)> viewChange;
};

}  // namespace kestrel
