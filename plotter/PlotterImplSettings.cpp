// Plotter::Impl, settings of cells and linked subplots: labels, legends, colours, axes, scales,
// camera and input.
#include "plotter/PlotterImpl.h"

#include "config/ColorUtils.h"
#include "config/ArgumentChecks.h"
#include "plotter/SeriesChecks.h"
#include "plotter/SettingsChecks.h"
#include "plotter/DrawnLinesFile.h"
#include "plotter/PngExport.h"
#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/EglContext.h"
#include "widgets/PlotWrapperWidget.h"
#include "config/FixedMessages.h"
#include "config/Messages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWindow>
#include <QtGlobal>

#include <date/tz.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <stdexcept>

namespace kestrel {

// Carries a caller's settings to the active cell or, through targetSubplots, to linked subplots
// inside it. Where arguments are checked, that happens before the first change, so a refused one
// has set nothing. Title and labels go to the cell's wrapper widget, legend, crosshair, hover and
// line-drawing settings to its OpenGL widget, and axis, scale and camera settings to the subplots.
// Label settings left out are replaced by default-made ones.
void Plotter::Impl::setTitle(std::string text, std::optional<TitleLabelSettings> settings) {
    if (settings) {
        utils_checkLabelSettings(*settings);
    }
    activeCell().setTitle(std::move(text), settings.value_or(TitleLabelSettings{}));
}

// Without settings the cell gets a default-made AxisLabelSettings, not the one from an earlier
// call: a caller who changes only the text and wants the old look passes the settings again.
void Plotter::Impl::setXLabel(std::string text, std::optional<AxisLabelSettings> settings) {
    if (settings) {
        utils_checkLabelSettings(*settings);
    }
    activeCell().setXLabel(std::move(text), settings.value_or(AxisLabelSettings{}));
}

void Plotter::Impl::setYLabel(std::string text, std::optional<AxisLabelSettings> settings) {
    if (settings) {
        utils_checkLabelSettings(*settings);
    }
    activeCell().setYLabel(std::move(text), settings.value_or(AxisLabelSettings{}));
}

// The label count must equal the number of plots in the chosen subplot: two plots with three
// labels are refused. The checks come before the labels are moved into the widget, since they
// still read them.
void Plotter::Impl::setLegend(LegendLabels labels, int linkedSubplotIdx, LegendSettings settings) {
    // The labels are a variant of containers: visiting it for size() counts them whichever kind it
    // holds.
    const std::size_t numLabels = std::visit([](const auto& v) { return v.size(); }, labels);
    RenderManager& cell = activeRenderManager();
    const int index = utils_checkSubplotIndex(linkedSubplotIdx, static_cast<int>(cell.numLinkedSubplots()));
    const std::size_t numPlots = cell.linkedSubplot(static_cast<std::size_t>(index)).plots().plots().size();
    if (numPlots != numLabels) {
        throw std::invalid_argument(fixed_messages::legendLabelCount(numLabels, numPlots));
    }
    // Labels given as LegendItem are also checked one by one; for another kind the count is the
    // only check here.
    if (const auto* items = std::get_if<std::vector<LegendItem>>(&labels)) {
        for (const LegendItem& item : *items) {
            utils_checkLegendItem(item);
        }
    }
    utils_checkLegendSettings(settings);
    activeCell().glWidget()->setLegend(std::move(labels), index, std::move(settings));
}

void Plotter::Impl::setKeyBinding(InputAction action, const InputBinding& binding) {
    m_configs.inputBindings.set(action, binding);
    // Cells made later copy the plotter's settings; those there now take the table too.
    for (const auto& [key, cell] : m_cells) {
        // The whole table is copied, not just the one action, so a cell's bindings end up equal to
        // the plotter's.
        cell->configs().inputBindings = m_configs.inputBindings;
    }
}

void Plotter::Impl::setBackgroundColor(const std::vector<float>& color) {
    const glm::vec4 rgba = utils_rgbaFromVector(color);
    PlotWrapperWidget& cell = activeCell();
    // Kept in this cell's configs as well as shown by its widget. The plotter's own m_configs is
    // not touched, so unlike a key binding the colour is not spread to other cells.
    cell.configs().backgroundColor = rgba;
    cell.setBackgroundColor(rgba);
}

void Plotter::Impl::setCameraSettings(const CameraSettings& settings, std::optional<int> linkedSubplotIdx) {
    utils_checkCameraSettings(settings);
    for (LinkedSubplot* subplot : targetSubplots(linkedSubplotIdx)) {
        // Read, changed and written back: only the options are replaced, so whatever else the
        // subplot's camera settings hold is kept.
        BackendCameraSettings camera = subplot->cameraSettings();
        camera.options = settings;
        subplot->setCameraSettings(camera);
    }
}

void Plotter::Impl::pinYAxis(bool on, std::optional<int> linkedSubplotIdx) {
    for (LinkedSubplot* subplot : targetSubplots(linkedSubplotIdx)) {
        subplot->pinYAxis(on);
    }
}

// No decimals is a valid request and skips the range check; it is not the same as 0, which asks
// for whole numbers. The index is not optional here, so one subplot is set per call.
void Plotter::Impl::setValueDecimals(int linkedSubplotIdx, std::optional<int> decimals) {
    if (decimals) {
        utils_checkRange("decimals", *decimals, 0, LinkedSubplot::kMostValueDecimals);
    }
    targetSubplot(linkedSubplotIdx).setValueDecimals(decimals);
}

void Plotter::Impl::setValueLine(const ValueLineSettings& settings, std::optional<int> linkedSubplotIdx) {
    utils_checkFont(settings.font);
    utils_checkFontSize("The value line's font size", settings.fontSize);
    for (LinkedSubplot* subplot : targetSubplots(linkedSubplotIdx)) {
        subplot->setValueLine(settings);
    }
}

void Plotter::Impl::linkYAxes(bool on) {
    activeRenderManager().view().linkYAxes = on;
    // Done for on and off alike: a pin set earlier through pinYAxis does not outlast this call and
    // has to be set again after it.
    pinYAxis(false, std::nullopt);
}

// Either side may be left empty and is handed on as empty. Both are narrowed and compared before
// the loop, so a refused pair changes no subplot.
void Plotter::Impl::setYLimits(std::optional<double> min, std::optional<double> max,
                               std::optional<int> linkedSubplotIdx) {
    // The limits are kept as floats: a double beyond float range would become infinite.
    const auto narrowed = [](std::optional<double> limit, const char* side) -> std::optional<float> {
        if (!limit) {
            return std::nullopt;
        }
        // Written as a negated <= so that NaN is refused too: a comparison with NaN is false, and
        // a plain > would let it through.
        if (!(std::abs(*limit) <= std::numeric_limits<float>::max())) {
            throw std::invalid_argument(
                fmt::format("The y limit {} must be a finite number within float range, not {}.", side, *limit));
        }
        return static_cast<float>(*limit);
    };
    const std::optional<float> low = narrowed(min, "min");
    const std::optional<float> high = narrowed(max, "max");
    // Compared after narrowing, because two different doubles can become the same float: 1.0 and
    // 1.00000001 both turn into 1.0f and are refused as an empty range.
    if (low && high && !(*low < *high)) {
        throw std::invalid_argument(fmt::format("The y limit min ({}) must be below the max ({}).", *low, *high));
    }
    for (LinkedSubplot* subplot : targetSubplots(linkedSubplotIdx)) {
        subplot->setYLimits(low, high);
    }
}

void Plotter::Impl::setYScale(YScale scale, std::optional<int> linkedSubplotIdx) {
    // An enum variable can hold a cast value that names no enumerator, so both scales are tested
    // by name.
    if (scale != YScale::linear && scale != YScale::log) {
        throw std::invalid_argument("The y scale must be YScale::linear or YScale::log.");
    }
    for (LinkedSubplot* subplot : targetSubplots(linkedSubplotIdx)) {
        subplot->setYScale(scale);
    }
}

void Plotter::Impl::setTimeZone(const std::string& zone) {
    const date::time_zone* found = nullptr;
    try {
        // Throws for an unknown name. The zone found belongs to the library's database, so it is
        // not freed here.
        found = date::locate_zone(zone);
    } catch (const std::exception&) {
        // The database's own words would only repeat the name.
        throw std::invalid_argument("The time zone " + utils_quoted(zone) +
                                    " is not in the time zone database (IANA names such as \"America/New_York\", "
                                    "or \"UTC\").");
    }
    // "UTC" is looked up like other names but handed on as null. The match is exact: an alias such
    // as "Etc/UTC" passes its zone instead.
    activeRenderManager().xData().setTimeZone(zone == "UTC" ? nullptr : found);
}

void Plotter::Impl::setAxisSettings(Axis axis, const AxisSettings& settings, std::optional<int> linkedSubplotIdx) {
    utils_checkAxisSettings(settings);
    const std::vector<LinkedSubplot*> targets = targetSubplots(linkedSubplotIdx);
    // Converted once, with the active cell's configs, and the same result is given to each target.
    const BackendAxisSettings backend = activeCell().configs().convertToBackendAxisSettings(settings);
    for (LinkedSubplot* subplot : targets) {
        if (axis == Axis::x) {
            subplot->setXAxisSettings(backend);
        } else {
            subplot->setYAxisSettings(backend);
        }
    }
}

void Plotter::Impl::setCrosshairSettings(CrosshairSettings settings) {
    utils_checkCrosshairSettings(settings);
    activeCell().glWidget()->setCrosshairSettings(std::move(settings));
}

void Plotter::Impl::setHoverValueSettings(HoverValueSettings settings) {
    utils_checkHoverValueSettings(settings);
    activeCell().glWidget()->setHoverValueSettings(std::move(settings));
}

void Plotter::Impl::setDrawLineSettings(DrawLineSettings settings) {
    utils_checkDrawLineSettings(settings);
    activeCell().glWidget()->setDrawLineSettings(std::move(settings));
}

}  // namespace kestrel
