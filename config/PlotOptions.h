// The Plotter's construction options that every cell reads: colour mode, tick-label font
// and the margins beside and below the plot area.
#pragma once

#include "config/Settings.h"

namespace kestrel {

struct PlotOptions {
    ColorMode colorMode = ColorMode::light;
    Font axisTickLabelFont = Font::arial;
    int axisTickLabelFontSize = 12;
    bool axisRight = true;
    int widthMarginSize = 50;
    int heightMarginSize = 25;
    int width = 800;
    int height = 600;
    double xPadding = 0.75;
    int initialDatapoints = 150;  // the first view's newest datapoints; 0: all
};

}  // namespace kestrel
