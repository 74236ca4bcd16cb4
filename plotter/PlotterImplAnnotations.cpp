// Plotter::Impl, annotations and drawn lines: markers with texts, vertical lines, shaded ranges,
// segments, trend and price lines.
#include "plotter/PlotterImpl.h"

#include "config/ColorUtils.h"
#include "config/Utf8Text.h"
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

// Adds marker texts, vertical lines, shaded ranges, segments and drawn lines to one linked subplot
// of the active cell, and lists or removes them. The adding calls check their arguments, turn x
// positions into datapoint indices and then hand a finished record to the target subplot. For
// annotations the indices come from the cell's first linked subplot, which must already hold a
// plot, whichever subplot is the target. Drawn lines are kept apart from annotations, with a limit
// and an index of their own, while texts, marks and segments are counted together in one index.
std::vector<DrawnLine> Plotter::Impl::drawnLines(int linkedSubplotIdx) {
    return targetSubplot(linkedSubplotIdx).drawnLines();
}

// The line takes the style the cell's widget has at the moment of the call. A bad line or a full
// subplot throws std::invalid_argument before anything is added.
void Plotter::Impl::addDrawnLine(const DrawnLine& line, int linkedSubplotIdx) {
    utils_checkDrawnLine(line);
    LinkedSubplot& subplot = targetSubplot(linkedSubplotIdx);
    // Tested before adding, so a subplot that already holds kMaxDrawnLines lines refuses the next
    // one and keeps those it has.
    if (subplot.drawnLineRenderers().size() >= LinkedSubplot::kMaxDrawnLines) {
        throw std::invalid_argument(fmt::format("A linked subplot holds at most {} drawn lines.",
                                                LinkedSubplot::kMaxDrawnLines));
    }
    // activeCell() is evaluated as part of the arguments, so it has run before the subplot starts
    // to add the line.
    subplot.addDrawnLine(line, activeCell().glWidget()->drawLineSettings());
}

// Starts from the widget's line style and replaces just the colour and width that the settings
// give. The dashed flag comes from the settings in any case.
void Plotter::Impl::addPriceLine(double price, const PriceLineSettings& settings, int linkedSubplotIdx) {
    // A price line has one meaningful number: the price goes where a trend line keeps its first
    // value, and the x positions and the second value stay 0.
    const DrawnLine line{DrawnLineKind::price, 0.0, price, 0.0, 0.0, settings.label};
    utils_checkDrawnLine(line);
    // A copy, so the overrides below style this one line and leave the widget's settings as they
    // are.
    BackendDrawLineSettings style = activeCell().glWidget()->drawLineSettings();
    if (settings.color) {
        style.color = utils_rgbaFromVector(*settings.color, ColorMessages::expansion);
    }
    if (settings.width) {
        utils_checkLineWidth("width", *settings.width);
        style.options.linewidth = *settings.width;
    }
    LinkedSubplot& subplot = targetSubplot(linkedSubplotIdx);
    if (subplot.drawnLineRenderers().size() >= LinkedSubplot::kMaxDrawnLines) {
        throw std::invalid_argument(fmt::format("A linked subplot holds at most {} drawn lines.",
                                                LinkedSubplot::kMaxDrawnLines));
    }
    // Called for its effect and not its result: it makes the cell's GL context current, which must
    // hold before the subplot creates what it draws with.
    activeCell();
    subplot.addDrawnLine(line, style, settings.dashed);
}

// Looks both times up on the shared x axis and stores their datapoint indices, so times at
// datapoints 3 and 10 give a trend line from x 3.0 to x 10.0. A time without a datapoint throws;
// it is not moved to a neighbour.
void Plotter::Impl::addDrawnLine(TimePoint from, double fromValue, TimePoint to, double toValue,
                                 int linkedSubplotIdx) {
    const SharedXData& xData = activeRenderManager().xData();
    const auto indexOf = [&](TimePoint t, const char* end) {
        const std::optional<int> index = xData.indexOf(t);
        if (!index) {
            throw std::invalid_argument(std::string("The drawn line's ") + end +
                                        " time point is not a datapoint of the x axis.");
        }
        return static_cast<double>(*index);
    };
    // Braces evaluate their elements from left to right, so when neither time is a datapoint the
    // error names the first end.
    addDrawnLine({DrawnLineKind::trend, indexOf(from, "first"), fromValue, indexOf(to, "second"), toValue},
                 linkedSubplotIdx);
}

void Plotter::Impl::removeDrawnLine(std::size_t index, int linkedSubplotIdx) {
    LinkedSubplot& subplot = targetSubplot(linkedSubplotIdx);
    // The index is unsigned and counts from 0: with three lines held, 0 to 2 are accepted and 3
    // throws.
    if (index >= subplot.drawnLineRenderers().size()) {
        throw std::invalid_argument(fmt::format("There is no drawn line {}: the linked subplot holds {}.", index,
                                                subplot.drawnLineRenderers().size()));
    }
    subplot.removeDrawnLine(index);
}

void Plotter::Impl::clearDrawnLines(std::optional<int> linkedSubplotIdx) {
    for (LinkedSubplot* subplot : targetSubplots(linkedSubplotIdx)) {
        subplot->clearDrawnLines();
    }
}

// Adds one marker by passing vectors of one element to annotations(). The value is checked here
// while it is still a double, because annotations() receives it as a float.
void Plotter::Impl::annotate(const XLimit& x, std::string text, std::optional<double> y,
                             std::optional<AnnotationSettings> settings, int linkedSubplotIdx) {
    if (!x) {
        throw std::invalid_argument("annotate: x names no datapoint.");
    }
    const LinkedSubplot& first = activeRenderManager().linkedSubplot(0);
    if (!first.hasPlots()) {
        throw std::runtime_error("annotate: the cell has no plot to annotate yet.");
    }
    // Without settings the default position decides whether y may be left out.
    const AnnotationPosition position = settings.value_or(AnnotationSettings{}).position;
    if (!y && position == AnnotationPosition::atValue) {
        throw std::invalid_argument("annotate: y is needed at the position atValue.");
    }
    const int index = limitIndex(x, first, 0, "The annotation's x");
    // Held as a float: beyond its range the marker would stand nowhere.
    const double highest = std::numeric_limits<float>::max();
    // Written as a negated range test so that NaN is refused too: both comparisons are false for
    // it, and the negation throws. 1e39 fails as well, as the largest float is about 3.4e38.
    if (y && !(*y >= -highest && *y <= highest)) {
        throw std::invalid_argument(fmt::format("annotate: y must be a finite number within float range, not {}.", *y));
    }
    // A y that was left out becomes 0.0, which annotations() does not read unless the position is
    // atValue.
    annotations(std::vector<int>{index}, {std::move(text)}, std::vector<float>{static_cast<float>(y.value_or(0.0))},
                std::move(settings), linkedSubplotIdx);
}

// Builds the whole list of entries before it touches the subplot's annotations, so a bad x, y or
// text anywhere in the input throws with none of them added.
void Plotter::Impl::annotations(const std::variant<std::vector<int>, std::vector<TimePoint>>& xs,
                                const std::vector<std::string>& texts, const std::vector<float>& ys,
                                std::optional<AnnotationSettings> settings, int linkedSubplotIdx) {
    const BackendAnnotationSettings backend =
        m_configs.convertBackendAnnotationSettings(settings.value_or(AnnotationSettings{}));
    LinkedSubplot& subplot = targetSubplot(linkedSubplotIdx);
    const LinkedSubplot& first = activeRenderManager().linkedSubplot(0);
    if (!first.hasPlots()) {
        throw std::runtime_error("annotations: the cell has no plot to annotate yet.");
    }
    const std::size_t count = std::visit([](const auto& v) { return v.size(); }, xs);
    const bool atValue = backend.options.position == AnnotationPosition::atValue;
    // The y values are counted only when the markers stand at their value: three x values, three
    // texts and no y pass for another position but throw for atValue.
    if (texts.size() != count || (atValue && ys.size() != count)) {
        throw std::invalid_argument(fmt::format("annotations: {} x values, {} y values and {} texts; each annotation "
                                                "needs one of each (y only at its value).",
                                                count, ys.size(), texts.size()));
    }
    std::vector<AnnotationEntry> entries(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The return type is spelled out because std::visit needs the same type from both
        // alternatives, int and TimePoint; each converts to an XLimit.
        const XLimit x = std::visit([i](const auto& v) -> XLimit { return v[i]; }, xs);
        entries[i].index = limitIndex(x, first, 0, "The annotation's x");
        if (atValue) {
            entries[i].value = ys[i];
            if (!std::isfinite(ys[i])) {
                throw std::invalid_argument(fmt::format(
                    "annotations: the y value of annotation {} is not a finite number within float range.", i));
            }
        }
        utils_checkUtf8(texts[i]);
        entries[i].text = texts[i];
    }
    activeCell();  // the context current for the layer's GL names
    subplot.addAnnotations(std::move(entries), backend);
}

// Needs a plot in the cell's first linked subplot and an x that holds something; either one
// missing gives the same std::runtime_error.
void Plotter::Impl::addVerticalLine(const XLimit& x, const std::string& label, const VerticalLineSettings& settings,
                                    int linkedSubplotIdx) {
    const LinkedSubplot& first = activeRenderManager().linkedSubplot(0);
    if (!first.hasPlots() || !x) {
        throw std::runtime_error("addVerticalLine: the cell has no plot to mark yet, or x names no datapoint.");
    }
    utils_checkUtf8(label);
    utils_checkLineWidth("width", settings.width);
    VerticalMark mark;
    // A line is a mark that starts and ends at the same datapoint. The range flag is left alone
    // here; shadeRange sets it, and listAnnotations tells the two kinds apart by it.
    mark.from = mark.to = limitIndex(x, first, 0, "The vertical line's x");
    mark.label = label;
    mark.color = m_configs.colorOrText(settings.color, 0.6f);
    mark.width = settings.width;
    mark.dashed = settings.dashed;
    LinkedSubplot& subplot = targetSubplot(linkedSubplotIdx);
    activeCell();
    subplot.addVerticalMark(std::move(mark));
}

// Resolves the two ends differently: the start goes through limitIndex, while the end may lie
// between datapoints and then falls back to the one before it.
void Plotter::Impl::shadeRange(const XLimit& start, const XLimit& end, const std::optional<std::vector<float>>& color,
                               const std::string& label, int linkedSubplotIdx) {
    const LinkedSubplot& first = activeRenderManager().linkedSubplot(0);
    if (!first.hasPlots()) {
        throw std::runtime_error("shadeRange: the cell has no plot to shade yet.");
    }
    if (!start || !end) {
        throw std::invalid_argument("shadeRange: both ends must name a datapoint (an index, a label or a time).");
    }
    utils_checkUtf8(label);
    VerticalMark mark;
    mark.range = true;
    mark.from = limitIndex(start, first, 0, "The range's start");
    // An end between datapoints takes the last one before it.
    mark.to = viewIndex(end, first, 0);
    const SharedXData& x = first.xData();
    // Stays empty when the end is an index, a label found on the axis, or a text on an axis
    // without times; the index from viewIndex then stands. A text that matches no datapoint of a
    // time axis is parsed as an ISO time.
    std::optional<TimePoint> endTime;
    if (const auto* time = std::get_if<TimePoint>(&*end)) {
        endTime = *time;
    } else if (const auto* text = std::get_if<std::string>(&*end); text && x.times() && !x.indexOf(*text)) {
        endTime = SharedXData::parseIsoTime(*text);
    }
    // Steps back when the datapoint found is later than the end asked for. With datapoints at
    // 10:00, 11:00 and 12:00 and an end of 11:30, index 2 is too late and becomes 1.
    if (endTime && (*x.times())[static_cast<std::size_t>(mark.to)] > *endTime) {
        // Nothing comes before datapoint 0, so the range is refused here; stepping back would give
        // index -1.
        if (mark.to == 0) {
            throw std::invalid_argument("shadeRange: the range ends " + date::format("%F %T", *endTime) +
                                        " UTC, before the first datapoint of the x axis.");
        }
        --mark.to;
    }
    // The step back can put the end before the start: a start at datapoint 5 and an end time
    // between 4 and 5 give 4, which throws. Equal ends are accepted.
    if (mark.to < mark.from) {
        throw std::invalid_argument(
            fmt::format("shadeRange: the range ends (datapoint {}) before it starts (datapoint {}).", mark.to,
                        mark.from));
    }
    mark.label = label;
    mark.color = color ? utils_rgbaFromVector(*color, ColorMessages::expansion) : glm::vec4(0.25f, 0.55f, 0.95f, 0.15f);
    LinkedSubplot& subplot = targetSubplot(linkedSubplotIdx);
    activeCell();
    subplot.addVerticalMark(std::move(mark));
}

void Plotter::Impl::clearAnnotations(std::optional<int> linkedSubplotIdx) {
    for (LinkedSubplot* subplot : targetSubplots(linkedSubplotIdx)) {
        subplot->clearAnnotations();
    }
}

// The ends are stored in the order given; unlike shadeRange, no check here asks that the start
// come before the end.
void Plotter::Impl::addSegment(const XLimit& start, double startY, const XLimit& end, double endY,
                               const std::optional<std::vector<float>>& color, double width, int linkedSubplotIdx) {
    const LinkedSubplot& first = activeRenderManager().linkedSubplot(0);
    if (!first.hasPlots()) {
        throw std::runtime_error("addSegment: the cell has no plot to draw on yet.");
    }
    if (!start || !end) {
        throw std::invalid_argument("addSegment: both ends must name a datapoint (an index, a label or a time).");
    }
    // Drawn as floats: a value beyond their range would be drawn nowhere.
    const double highest = std::numeric_limits<float>::max();
    utils_checkRange("startY", startY, -highest, highest);
    utils_checkRange("endY", endY, -highest, highest);
    utils_checkLineWidth("width", width);
    AnnotationSegment segment;
    segment.from = limitIndex(start, first, 0, "The segment's start");
    segment.to = limitIndex(end, first, 0, "The segment's end");
    segment.fromValue = startY;
    segment.toValue = endY;
    segment.color = m_configs.colorOrText(color, 1.0f);
    segment.width = width;
    LinkedSubplot& subplot = targetSubplot(linkedSubplotIdx);
    activeCell();
    subplot.addSegment(segment);
}

// Lists texts first, then vertical marks, then segments. The length of the list equals the count
// that removeAnnotation checks its index against, so a new kind of annotation has to be added in
// both places.
std::vector<AnnotationItem> Plotter::Impl::listAnnotations(int linkedSubplotIdx) {
    const AnnotationLayer* layer = targetSubplot(linkedSubplotIdx).annotations();
    std::vector<AnnotationItem> items;
    // A subplot can be without an annotation layer, which gives an empty list and no error.
    if (layer == nullptr) {
        return items;
    }
    for (std::size_t i = 0; i < layer->size(); ++i) {
        const AnnotationEntry& entry = layer->entries()[i];
        const AnnotationPosition position = layer->settingsOf(i).options.position;
        // A text covers one datapoint, so its index is given as both ends. Its value is reported
        // for atValue alone, since annotations() does not set it for other positions.
        items.push_back({AnnotationKind::text, entry.index, entry.index,
                         position == AnnotationPosition::atValue ? entry.value : 0.0, 0.0, position, entry.text});
    }
    for (const VerticalMark& mark : layer->verticalMarks()) {
        // Marks have no y value, so both values are 0.0 and the position is a filler.
        items.push_back({mark.range ? AnnotationKind::shadedRange : AnnotationKind::verticalLine, mark.from, mark.to, 0.0,
                         0.0, AnnotationPosition::atValue, mark.label});
    }
    for (const AnnotationSegment& segment : layer->segments()) {
        items.push_back({AnnotationKind::segment, segment.from, segment.to, segment.fromValue, segment.toValue,
                         AnnotationPosition::atValue, std::string()});
    }
    return items;
}

// Takes one index across the three kinds: with two texts, one mark and three segments, 0 to 5 are
// accepted. Without a layer the count is 0 and any index throws.
void Plotter::Impl::removeAnnotation(std::size_t index, int linkedSubplotIdx) {
    LinkedSubplot& subplot = targetSubplot(linkedSubplotIdx);
    const AnnotationLayer* layer = subplot.annotations();
    const std::size_t count =
        layer == nullptr ? 0 : layer->size() + layer->verticalMarks().size() + layer->segments().size();
    if (index >= count) {
        throw std::invalid_argument(
            fmt::format("There is no annotation {}: the linked subplot holds {}.", index, count));
    }
    activeCell();
    subplot.removeAnnotation(index);
}

}  // namespace kestrel
