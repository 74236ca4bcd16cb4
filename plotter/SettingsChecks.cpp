/*
 * Checks settings records field by field and throws at the first value that is out of bounds, so
 * one call reports one problem. Each function reads its record and changes nothing, which lets a
 * caller run it before applying the settings. Most of the work goes to shared helpers for ranges,
 * colours and fonts; rules that tie fields together, such as the tick counts, are written out
 * here. A field added to a record goes unchecked until it gets a line in the matching function.
 */
#include "plotter/SettingsChecks.h"

#include "charts/axes/AxesObject.h"
#include "config/Utf8Text.h"
#include "config/ArgumentChecks.h"
#include "config/FixedMessages.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace kestrel {

void utils_checkPlotterArgs(const PlotterArgs& args) {
    // Qt and the GL surface need a window of some size, and no GL texture is wider than 16384.
    utils_checkRange("The window width", args.width, 16, 16384);
    utils_checkRange("The window height", args.height, 16, 16384);
    utils_checkRange("antiAliasingSamples", args.antiAliasingSamples, 0, 16);
    utils_checkFont(args.axisTickLabelFont);
    // An enum can hold a number that none of its enumerators has, for instance after a cast from
    // an integer, so the value is tested all the same.
    if (args.colorMode != ColorMode::light && args.colorMode != ColorMode::dark) {
        throw std::invalid_argument("Invalid color mode.");
    }
    utils_checkFontSize("axisTickLabelFontSize", args.axisTickLabelFontSize);
    // The bound follows the window's own size, whose range is checked further up: at a width of
    // 800 the margin may be 400 at most, and at 801 still 400, as the division drops the half.
    utils_checkRange("widthMarginSize", args.widthMarginSize, 0, args.width / 2);
    utils_checkRange("heightMarginSize", args.heightMarginSize, 0, args.height / 2);
    utils_checkRange("xPadding", args.xPadding, 0.5, 1e6);
    utils_checkRange("The initial view's datapoints", args.initialView.datapoints, 0, 2147483647);
}

void utils_checkLabelSettings(const LabelSettingsBase& settings) {
    utils_checkColor(settings.color);
    utils_checkFontSize("The label font size", settings.fontSize);
}

void utils_checkLegendSettings(const LegendSettings& settings) {
    utils_checkColor(settings.fontColor);
    utils_checkColor(settings.boxColor);
    // The legend is built in the next frame: whatever would fail there is refused now.
    utils_checkFont(settings.font);
    utils_checkFontSize("The legend font size", settings.fontSize);
    // Positions are checked by number, so an enumerator added past 4 is refused here until the
    // bound is raised.
    utils_checkRange("The legend position", static_cast<int>(settings.position), 0, 4);
    utils_checkPositive("legendSizeScalar", settings.legendSizeScalar);
    // Pairing each value with its name lets the error say which field was wrong. Only the first
    // entry spells out std::pair; the list's type is deduced from it.
    for (const auto& [name, value] :
         {std::pair{"xBoxPad", settings.xBoxPad}, {"yBoxPad", settings.yBoxPad}, {"lineWidth", settings.lineWidth},
          {"lineHeight", settings.lineHeight}, {"xLinePadLeft", settings.xLinePadLeft},
          {"xLinePadRight", settings.xLinePadRight}, {"xTextPadRight", settings.xTextPadRight},
          {"yInterItemPad", settings.yInterItemPad}, {"yItemPad", settings.yItemPad}}) {
        utils_checkNonNegative(name, value);
    }
}

void utils_checkLegendItem(const LegendItem& item) {
    utils_checkColor(item.leftColor);
    utils_checkColor(item.rightColor);
}

void utils_checkCameraSettings(const CameraSettings& settings) {
    for (const auto& [name, value] :
         {std::pair{"keyZoomSpeed", settings.keyZoomSpeed}, {"mouseZoomSpeed", settings.mouseZoomSpeed},
          {"keyPanSpeed", settings.keyPanSpeed}, {"mousePanSpeed", settings.mousePanSpeed},
          {"wheelSpeed", settings.wheelSpeed}}) {
        utils_checkPositive(name, value);
    }
    // yFitHeadroom is a fraction, with 1.0 the largest accepted; yFitHeadroomPixels is an absolute
    // size and has its own limit.
    utils_checkRange("yFitHeadroom", settings.yFitHeadroom, 0.0, 1.0);
    utils_checkRange("yFitHeadroomPixels", settings.yFitHeadroomPixels, 0.0, 1000.0);
}

void utils_checkAxisSettings(const AxisSettings& settings) {
    // The three tests together ensure 1 <= minNumTicks <= maxNumTicks <= kMaxNumTicks. maxNumTicks
    // needs no lower bound of its own: with minNumTicks at least 1, a maximum of 0 fails the third
    // test, just as 5 and 3 do.
    if (settings.minNumTicks <= 0) {
        throw std::invalid_argument(fixed_messages::kMinNumTicks);
    }
    if (settings.maxNumTicks > AxesObject::kMaxNumTicks) {
        throw std::invalid_argument(fixed_messages::maxNumTicks(AxesObject::kMaxNumTicks));
    }
    if (settings.minNumTicks > settings.maxNumTicks) {
        throw std::invalid_argument("minNumTicks (" + std::to_string(settings.minNumTicks) +
                                    ") cannot be bigger than maxNumTicks (" + std::to_string(settings.maxNumTicks) + ").");
    }
    utils_checkColor(settings.gridlineColor);
    utils_checkColor(settings.axisColor);
    utils_checkColor(settings.fontColor);
    // Left unset, the number of decimal places is not checked; 0 is a valid choice and differs
    // from unset.
    if (settings.tickLabelDecimalPlaces) {
        utils_checkRange("tickLabelDecimalPlaces", *settings.tickLabelDecimalPlaces, 0, 10);
    }
    // Held to the overall cap, not to the minNumTicks and maxNumTicks of the same record.
    utils_checkRange("initNumTicks", settings.initNumTicks, 1, AxesObject::kMaxNumTicks);
    for (const auto& [name, value] :
         {std::pair{"tickLinewidth", settings.tickLinewidth}, {"tickSize", settings.tickSize},
          {"gridlineWidth", settings.gridlineWidth}, {"axisLinewidth", settings.axisLinewidth}}) {
        utils_checkNonNegative(name, value);
    }
}

void utils_checkCrosshairSettings(const CrosshairSettings& settings) {
    // Checked now: the first hover would otherwise meet it.
    utils_checkFont(settings.font);
    utils_checkFontSize("The crosshair font size", settings.fontSize);
    utils_checkPositive("The crosshair line width", settings.linewidth);
    utils_checkColor(settings.lineColor);
    utils_checkColor(settings.backgroundColor);
    utils_checkColor(settings.fontColor);
    // Like the legend position, the magnet is checked by its number, so the bound has to grow with
    // the enum.
    utils_checkRange("The crosshair magnet", static_cast<int>(settings.magnet), 0, 2);
}

void utils_checkHoverValueSettings(const HoverValueSettings& settings) {
    utils_checkFont(settings.font);
    utils_checkRange("The hover value display mode", static_cast<int>(settings.displayMode), 0, 2);
    utils_checkFontSize("The hover value font size", settings.fontSize);
    utils_checkColor(settings.fontColor);
    utils_checkColor(settings.backgroundColor);
    utils_checkColor(settings.borderColor);
}

void utils_checkDrawLineSettings(const DrawLineSettings& settings) {
    utils_checkPositive("The drawn line width", settings.linewidth);
    utils_checkColor(settings.color);
}

namespace {

// Leaves room for arithmetic on coordinates: the product of two at this limit is 1e200, still well
// below the largest double, about 1.8e308.
constexpr double kMaxDrawnLineCoordinate = 1e100;

}  // namespace

// All four coordinates are checked whatever the kind, so a price line can't carry a NaN in any of
// them either.
void utils_checkDrawnLine(const DrawnLine& line) {
    if (line.kind != DrawnLineKind::trend && line.kind != DrawnLineKind::price) {
        throw std::invalid_argument("A drawn line's kind must be DrawnLineKind::trend or DrawnLineKind::price.");
    }
    for (const auto& [name, value] :
         {std::pair{"x0", line.x0}, {"y0", line.y0}, {"x1", line.x1}, {"y1", line.y1}}) {
        // This has to be tested apart from the limit below: a NaN compares false with everything,
        // so it would slip through the test for being too large.
        if (!std::isfinite(value)) {
            throw std::invalid_argument(fmt::format("A drawn line's {} must be a finite number, not {}.", name, value));
        }
        // Drawn wherever it crosses the view (its ends are clipped to it in double); nothing
        // can be shown that far out.
        if (std::abs(value) > kMaxDrawnLineCoordinate) {
            throw std::invalid_argument(
                fmt::format("A drawn line's {} must lie within ±1e100, not {}.", name, value));
        }
    }
    // The label comes last, so a line with a bad coordinate and a bad label is refused for the
    // coordinate.
    utils_checkUtf8(line.label);
}

}  // namespace kestrel
