// What is under the cursor, kept by the GL widget's mouse handlers and read by the
// crosshair, the value popup and line drawing.
#pragma once

#include <QPoint>

#include <string>

namespace kestrel {

struct CursorState {
    QPoint mousePos;                // logical widget pixels
    int hoveredLinkedSubplot = -1;  // -1: over no linked subplot
    double xProportion = 0.0;       // across the plot area
    double yProportion = 0.0;       // up the hovered subplot
    double xValue = 0.0;            // data units of the hovered subplot
    double yValue = 0.0;
    int tickIndex = 0;              // nearest datapoint
    int datapointX = 0;             // the centre of its column, logical widget pixels
    int valueY = 0;                 // the row of yValue (the cursor's, or where a magnet put it)
    bool overColumns = false;       // within the plot area's width: the vertical line and date show
    bool overBand = false;          // within a linked subplot's height: the horizontal line and value
    bool overYAxisMargin = false;   // and beside its plot area, over its y axis' labels
    int valueDecimals = 2;          // of that linked subplot's readouts
    bool compactValue = false;      // its value as its axis reads quantities: "4.00M"
    std::string xLabel;             // its x label
};

// The crosshair and popup at datapoint x, value y of a linked subplot, put there by code.
struct CodeCrosshair {
    int linkedSubplot = 0;
    double x = 0.0;
    double y = 0.0;
    // Shown for a linked cell's crosshair: the vertical line and date only, the datapoint's
    // column highlighted.
    bool linked = false;
};

}  // namespace kestrel
