/*
 * Works out what lies under the cursor, or under a crosshair placed by code, and paints it over
 * the chart. place(), setCodeCrosshair() and refresh() turn a pixel into subplot, datapoint and
 * value and store them in m_state; event(), popupText() and paint() only read that state, so
 * refresh() has to run after the view changes and before they do. attach() must come first, since
 * nearly every method reads the scene. The layout counts device pixels from the bottom while the
 * widget counts logical pixels from the top, so most methods convert between the two.
 */
#include "widgets/CursorReadout.h"

#include "scene/RenderManager.h"
#include "widgets/CursorOverlay.h"
#include "widgets/FontUtils.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kestrel {

namespace {

// Limits the value before rounding, because a datapoint far outside a zoomed view can land at a
// pixel no int holds: 3e9 becomes 1000000.
int clampedPixel(double v) { return static_cast<int>(std::lround(std::clamp(v, -1e6, 1e6))); }

}  // namespace

// The y axis' margin is taken off the width, and off the left only when the axis stands there.
// With a 1000 pixel window and a margin of 100, x = 550 gives (550 - 100) / 900 = 0.5; with the
// axis on the right, x = 450 does. Results below 0 or from 1 up lie outside the plot area.
double CursorReadout::xProportionAt(double deviceX) const {
    const ViewportLayout layout = m_scene->viewport().layout();
    const double margin = layout.widthMargin();
    const double leftMargin = layout.axisRight ? 0.0 : margin;
    return (deviceX - leftMargin) / (layout.windowWidth - margin);
}

// Flips y to count from the bottom and leaves out the x axis' margin, the scale the bands are
// given in. At height 500 and margin 0.1, y = 225 gives (1 - 0.45 - 0.1) / 0.9 = 0.5; in a band
// from 0.4 with height 0.4 that is a quarter of the way up.
std::pair<int, double> CursorReadout::subplotAt(double y) const {
    const double margin = m_scene->viewport().yMarginAsProportion();
    const double p = (1.0 - y / m_widget.height() - margin) / (1.0 - margin);
    const auto& subplots = m_scene->linkedSubplots();
    for (std::size_t i = 0; i < subplots.size(); ++i) {
        const BandProportions band = subplots[i]->band();
        // Strict at both ends: a y exactly on an edge shared by two bands hits neither, and a band
        // of no height never matches, so the division below has no zero divisor.
        if (band.bottom < p && p < band.bottom + band.height) {
            return {static_cast<int>(i), (p - band.bottom) / band.height};
        }
    }
    return {-1, 0.0};
}

// Exactly 1.0 already counts as beside the plot, matching refresh(), whose columns end just before
// 1.0.
bool CursorReadout::besidePlotOnAxisSide(double xProportion) const {
    return m_scene->viewport().layout().axisRight ? xProportion >= 1.0 : xProportion < 0.0;
}

int CursorReadout::firstSubplotWithData() const {
    const auto& subplots = m_scene->linkedSubplots();
    for (std::size_t i = 0; i < subplots.size(); ++i) {
        if (subplots[i]->hasPlots()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// m_inside is set before refresh(), which reports no hovered subplot while it is false. While a
// code crosshair is set, refresh() replaces this position with the crosshair's.
void CursorReadout::place(QPointF position) {
    m_state.mousePos = QPoint(static_cast<int>(std::round(position.x())), static_cast<int>(std::round(position.y())));
    m_inside = true;
    refresh();
}

// Clears just the flag and the hovered subplot; the rest of the state keeps its last reading until
// the next refresh().
void CursorReadout::leave() {
    m_inside = false;
    m_state.hoveredLinkedSubplot = -1;
}

// m_code is stored first because codeCrosshairPosition() dereferences it. Clearing the crosshair
// also counts as the cursor having left, until place() is called again.
void CursorReadout::setCodeCrosshair(std::optional<CodeCrosshair> crosshair) {
    m_code = crosshair;
    m_inside = crosshair.has_value();
    if (crosshair) {
        place(codeCrosshairPosition());
    }
}

void CursorReadout::refresh() {
    // The crosshair is fixed to data, not to a pixel, so its position is worked out again in each
    // refresh and follows a pan or zoom.
    if (m_code) {
        m_state.mousePos = codeCrosshairPosition();
    }
    const double ratio = m_widget.devicePixelRatioF();
    // `hit` can name a subplot even when the cursor is outside; the code below uses it only behind
    // overBand, which also requires m_inside.
    const auto [hit, yProportion] = subplotAt(m_state.mousePos.y());
    m_state.hoveredLinkedSubplot = m_inside ? hit : -1;
    m_state.yProportion = yProportion;
    // The mouse position is logical and xProportionAt() takes device pixels: at a ratio of 2, x =
    // 300 is passed as 600.
    m_state.xProportion = xProportionAt(m_state.mousePos.x() * ratio);
    // Starting values: the lines stand at the cursor itself unless a datapoint or the magnet moves
    // them further down.
    m_state.datapointX = m_state.mousePos.x();
    m_state.valueY = m_state.mousePos.y();
    // Over the plot's columns the crosshair shows its vertical line and date, over a band's
    // height its horizontal line and value: over the y axis' margin only the value, over the
    // x axis' margin only the date, nothing read from where the cursor was before.
    const int xReader = firstSubplotWithData();
    m_state.overBand = m_state.hoveredLinkedSubplot != -1;
    m_state.overYAxisMargin = m_state.overBand && besidePlotOnAxisSide(m_state.xProportion);
    m_state.overColumns = m_inside && m_state.xProportion >= 0.0 && m_state.xProportion < 1.0 && xReader != -1;
    if (m_state.overBand) {
        const LinkedSubplot& subplot = m_scene->linkedSubplot(static_cast<std::size_t>(hit));
        m_state.valueDecimals = subplot.valueDecimals();
        m_state.compactValue = subplot.readsCompactly();
        m_state.yValue = subplot.camera().getYValueUnderMouse(m_state.yProportion);
    }
    // When this is skipped, xValue, xLabel and tickIndex keep their earlier values, so readers
    // have to check the over flags or the hovered subplot first.
    if (xReader != -1 && (m_state.overBand || m_state.overColumns)) {
        // Linked subplots share their x view: the first one with data reads for every one.
        const Camera& camera = m_scene->linkedSubplot(static_cast<std::size_t>(xReader)).camera();
        m_state.xValue = camera.getXValueUnderMouse(m_state.xProportion);
        m_state.xLabel = camera.getXLabelUnderMouse(m_state.xProportion);
        m_state.tickIndex = camera.tickIndexUnderMouse(m_state.xProportion);
        if (m_code) {
            // Where the code (or the linked cell) put it, not where its pixel reads.
            m_state.tickIndex = static_cast<int>(m_code->x);
            m_state.xValue = m_code->x;
            m_state.xLabel = m_scene->linkedSubplot(0).xData().getSingleFormattedLabel(m_state.tickIndex);
            if (m_state.overBand) {
                m_state.yValue = m_code->y;
            }
        }
        // Runs after tickIndex and xValue are set, since snapping to a plot's lines reads them at
        // that datapoint. A value given by code is exact and is not snapped.
        if (m_state.overBand && !m_code && m_magnet != CrosshairMagnet::off) {
            snapValue(m_scene->linkedSubplot(static_cast<std::size_t>(hit)));
        }
        // The crosshair stands on the datapoint it reads, not between datapoints.
        if (m_state.overColumns && camera.getViewWidth() > 0.0) {
            const ViewportLayout layout = m_scene->viewport().layout();
            const double margin = layout.widthMargin();
            // The reverse of xProportionAt(). Tick 110 in a view starting at 100 and 50 wide is
            // 0.2 across; with a 1000 pixel window, a left margin of 100 and a ratio of 2 that is
            // (100 + 0.2 * 900) / 2 = 140.
            const double proportion = (m_state.tickIndex - camera.xMin()) / camera.getViewWidth();
            m_state.datapointX =
                clampedPixel(((layout.axisRight ? 0.0 : margin) + proportion * (layout.windowWidth - margin)) / ratio);
        }
    }
    // Comes last so that it overrides the flags set above, while datapointX and xLabel stay for
    // the vertical line. With no hovered subplot, popupText() is empty and event() carries no plot
    // values.
    if (m_code && m_code->linked) {
        // A linked cell's instant: the date alone, no value and no popup here.
        m_state.overBand = false;
        m_state.overYAxisMargin = false;
        m_state.hoveredLinkedSubplot = -1;
    }
}

// Values are compared in axis units, so a log scale needs toAxis() first. With a range of 10 to
// 20, value 15 is halfway up; in a plot area 400 high starting 200 above the bottom of an 800
// pixel window, that is 800 - 400 = 400, or row 200 at a ratio of 2. The row is not rounded, and a
// value outside the range falls outside the band.
double CursorReadout::rowOf(const LinkedSubplot& subplot, double value) const {
    const Camera& camera = subplot.camera();
    const ViewportLayout layout = m_scene->viewport().layout();
    const ViewportRect r = layout.linkedSubplotPlotRect(subplot.band().bottom, subplot.band().height);
    const double up = (FrameContext::toAxis(value, camera.logScale()) - camera.yMin()) / (camera.yMax() - camera.yMin());
    return (layout.windowHeight - (r.y + up * r.height)) / m_widget.devicePixelRatioF();
}

void CursorReadout::snapValue(const LinkedSubplot& subplot) {
    // A few pixels either way: farther than that, the cursor means the value it is at.
    constexpr double kReach = 10.0;
    std::optional<double> snapped;
    if (m_magnet == CrosshairMagnet::ohlc) {
        // Starting at the reach makes it the limit as well: a line exactly 10 pixels away still
        // counts. With the cursor at row 100 and lines at 104 and 97, the first is taken at
        // distance 4 and then replaced at 3; on a tie the later line wins.
        double nearest = kReach;
        for (const PlotReadout& readout :
             subplot.readouts(m_state.xValue, m_state.yValue, m_state.tickIndex, 0, false)) {
            for (const PopupLine& line : readout.lines) {
                const double distance = std::abs(rowOf(subplot, line.value) - m_state.mousePos.y());
                if (std::isfinite(line.value) && distance <= nearest) {
                    nearest = distance;
                    snapped = line.value;
                }
            }
        }
    } else {
        // Rounds to the nearest multiple of the step, with no limit on distance: 101.37 at a step
        // of 0.25 is 405.48 steps, so 405, giving 101.25. refresh() keeps the off magnet from
        // getting here.
        const double step = subplot.priceStep();
        snapped = std::round(m_state.yValue / step) * step;
    }
    // With no line in reach, both the value and its row stay the cursor's own. They are changed
    // together so that the horizontal line stands at the value shown.
    if (snapped) {
        m_state.yValue = *snapped;
        m_state.valueY = clampedPixel(rowOf(subplot, *snapped));
    }
}

// Needs m_code to be set. It uses the camera and band of the crosshair's own subplot, and a point
// scrolled out of view gives a pixel outside the plot area, limited by clampedPixel().
QPoint CursorReadout::codeCrosshairPosition() const {
    const LinkedSubplot& subplot = m_scene->linkedSubplot(static_cast<std::size_t>(m_code->linkedSubplot));
    const Camera& camera = subplot.camera();
    const ViewportLayout layout = m_scene->viewport().layout();
    const ViewportRect r = layout.linkedSubplotPlotRect(subplot.band().bottom, subplot.band().height);
    const double across = (m_code->x - camera.xMin()) / camera.getViewWidth();
    const double up =
        (FrameContext::toAxis(m_code->y, camera.logScale()) - camera.yMin()) / (camera.yMax() - camera.yMin());
    const double ratio = m_widget.devicePixelRatioF();
    return {clampedPixel((r.x + across * r.width) / ratio),
            clampedPixel((layout.windowHeight - (r.y + up * r.height)) / ratio)};
}

ChartEvent CursorReadout::event() const {
    ChartEvent event;
    event.linkedSubplot = m_state.hoveredLinkedSubplot;
    event.index = m_state.tickIndex;
    event.value = m_state.yValue;
    // The cast turns a negative index into a huge one, so a single comparison rejects both ends;
    // the event's time is then left as constructed, as it is when the x data has no times.
    if (const std::vector<TimePoint>* times = m_scene->linkedSubplot(0).xData().times();
        times != nullptr && static_cast<std::size_t>(event.index) < times->size()) {
        event.time = (*times)[static_cast<std::size_t>(event.index)];
    }
    if (event.linkedSubplot == -1) {
        return event;
    }
    const LinkedSubplot& subplot = m_scene->linkedSubplot(static_cast<std::size_t>(event.linkedSubplot));
    if (!subplot.hasPlots()) {
        return event;
    }
    // Reads with nearOnly false, unlike a popup that may be limited to plots near the cursor.
    for (const PlotReadout& readout : subplot.readouts(m_state.xValue, m_state.yValue, m_state.tickIndex, 0, false)) {
        for (const PopupLine& line : readout.lines) {
            event.values.push_back({readout.name, line.label, line.value});
        }
    }
    return event;
}

QString CursorReadout::popupText(long leadSteps, bool nearOnly) const {
    const int hovered = m_state.hoveredLinkedSubplot;
    // Written as a negated range so that a NaN proportion is refused too.
    if (hovered == -1 || !(m_state.xProportion >= 0.0 && m_state.xProportion < 1.0)) {
        return {};
    }
    const LinkedSubplot& subplot = m_scene->linkedSubplot(static_cast<std::size_t>(hovered));
    const auto& plots = subplot.plots().plots();
    if (plots.empty()) {
        return {};
    }
    // The first plot that leads the popup does (or the newest plot); each step back moves the
    // lead to the plot before.
    const auto count = static_cast<long>(plots.size());
    const auto leader = std::find_if(plots.begin(), plots.end(),
                                     [](const std::unique_ptr<BasePlot>& plot) { return plot->leadsPopup(); });
    const long first = leader != plots.end() ? static_cast<long>(leader - plots.begin()) : count - 1;
    // The remainder of a negative number is negative in C++, hence adding count and taking it
    // again. With 3 plots, leader 0 and one step back: -1 % 3 = -1, then 2, the last plot.
    const long lead = ((first - leadSteps) % count + count) % count;
    return CursorOverlay::popupText(subplot.readouts(m_state.xValue, m_state.yValue, m_state.tickIndex,
                                                     static_cast<std::size_t>(lead), nearOnly));
}

// Requires a hovered subplot, as -1 would be used as an index; both callers establish that before
// calling.
QRect CursorReadout::hoveredPane() const {
    const LinkedSubplot& subplot = m_scene->linkedSubplot(static_cast<std::size_t>(m_state.hoveredLinkedSubplot));
    const ViewportLayout layout = m_scene->viewport().layout();
    const ViewportRect r = layout.linkedSubplotPlotRect(subplot.band().bottom, subplot.band().height);
    // Device pixels counted from the bottom to logical pixels counted from the top.
    const double ratio = m_widget.devicePixelRatioF();
    const auto logical = [ratio](double v) { return static_cast<int>(std::lround(v / ratio)); };
    return {logical(r.x), logical(layout.windowHeight - (r.y + r.height)), logical(r.width), logical(r.height)};
}

void CursorReadout::paintValueLines(QPainter& painter, const BackendCrosshairSettings& look) const {
    const ViewportLayout layout = m_scene->viewport().layout();
    const double ratio = m_widget.devicePixelRatioF();
    QColor box = QColor::fromRgbF(look.backgroundColor.r, look.backgroundColor.g, look.backgroundColor.b, 0.75f);
    for (const auto& subplot : m_scene->linkedSubplots()) {
        const ValueLineSettings& settings = subplot->valueLine();
        if (!settings.on || !subplot->hasPlots()) {
            continue;
        }
        // m_inside is tested as well because leave() does not reset overColumns. Away from the
        // columns the newest datapoint is read.
        const int index = m_inside && m_state.overColumns ? m_state.tickIndex : subplot->numDatapoints() - 1;
        QFont font = utils_getQtFont(settings.font);
        font.setPointSize(settings.fontSize);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        const ViewportRect r = layout.linkedSubplotPlotRect(subplot->band().bottom, subplot->band().height);
        const QRect pane(static_cast<int>(std::lround(r.x / ratio)),
                         static_cast<int>(std::lround((layout.windowHeight - (r.y + r.height)) / ratio)),
                         static_cast<int>(std::lround(r.width / ratio)), static_cast<int>(std::lround(r.height / ratio)));
        // Saved so that the clip to this pane is undone before the next pane, the popup and the
        // crosshair are painted.
        painter.save();
        painter.setClipRect(pane);
        // A row a plot, the first (the instrument) on top, each piece in its colour.
        int top = pane.top() + static_cast<int>(std::lround(subplot->valueLineTop() / ratio)) + 3;
        const int space = metrics.horizontalAdvance(' ');
        for (const auto& plot : subplot->valueLineAt(index)) {
            // The width is measured in a pass of its own because the box must be painted before
            // the text on it. Pieces 20 and 30 wide with a space of 4 give 58, and the box adds
            // two more spaces: 66.
            int width = 0;
            for (const LinkedSubplot::ValuePiece& piece : plot) {
                width += metrics.horizontalAdvance(QString::fromStdString(piece.text)) + space;
            }
            painter.fillRect(QRect(pane.left() + 3, top, width + 2 * space, metrics.height()), box);
            int x = pane.left() + 3 + space;
            for (const LinkedSubplot::ValuePiece& piece : plot) {
                const QString text = QString::fromStdString(piece.text);
                painter.setPen(QColor::fromRgbF(piece.color.r, piece.color.g, piece.color.b, 1.0f));
                // drawText() takes the baseline, so the ascent is added to the row's top.
                painter.drawText(x, top + metrics.ascent(), text);
                x += metrics.horizontalAdvance(text) + space;
            }
            top += metrics.height() + 1;
        }
        painter.restore();
    }
}

// Painted from back to front: value lines, popup, crosshair. hoveredPane() is called only for a
// non-empty text, which popupText() returns only over a subplot.
void CursorReadout::paint(QPainter& painter, const BackendCrosshairSettings& look, bool crosshair,
                          const BackendHoverValueSettings* popup, long leadSteps) const {
    paintValueLines(painter, look);
    if (popup != nullptr) {
        const QString text = popupText(leadSteps, popup->options.displayMode != DisplayMode::alwaysShow);
        if (!text.isEmpty()) {
            CursorOverlay::paintValuePopup(painter, text, m_state.mousePos, *popup, hoveredPane());
        }
    }
    if (crosshair) {
        paintCrosshair(painter, look);
    }
}

void CursorReadout::paintCrosshair(QPainter& painter, const BackendCrosshairSettings& settings) const {
    const ViewportLayout layout = m_scene->viewport().layout();
    const double ratio = m_widget.devicePixelRatioF();
    if (m_code && m_code->linked && m_state.overColumns) {
        // The datapoint of the linked instant, a spacing wide across the plots.
        const Camera& camera = m_scene->linkedSubplot(0).camera();
        // Logical pixels per datapoint: a 900 pixel plot showing 45 datapoints at a ratio of 2
        // gives 10. The minimum of 2 below keeps the column visible when zoomed far out.
        const double spacing = (layout.windowWidth - layout.widthMargin()) / camera.getViewWidth() / ratio;
        const int width = std::max(static_cast<int>(std::lround(spacing)), 2);
        const QColor shade = QColor::fromRgbF(settings.lineColor.r, settings.lineColor.g, settings.lineColor.b, 0.15f);
        painter.fillRect(QRect(m_state.datapointX - width / 2, 0, width, m_widget.height() - layout.heightMarginSize),
                         shade);
    }
    if (m_state.hoveredLinkedSubplot != -1) {
        const LinkedSubplot& hovered = m_scene->linkedSubplot(static_cast<std::size_t>(m_state.hoveredLinkedSubplot));
        if (hovered.hasPlots()) {
            const int margin = static_cast<int>(std::lround(layout.widthMargin() / ratio));
            // The rows of the tick labels, which are about as high as their font's size.
            const double half = 0.6 * hovered.tickFontSize();
            std::vector<std::pair<int, int>> taken;
            for (const AxisTick& tick : hovered.yTicks()) {
                // Tick positions are in axis units while rowOf() takes a value and converts it
                // itself, so they are turned back first.
                const double row = rowOf(hovered, FrameContext::fromAxis(tick.position, hovered.camera().logScale()));
                taken.emplace_back(clampedPixel(row - half), clampedPixel(row + half));
            }
            CursorOverlay::paintYScaleMark(painter, hoveredPane(), margin, layout.axisRight, hovered.yFollowsData(),
                                           settings, taken);
        }
    }
    CursorOverlay::paintCrosshair(painter, m_state, settings, m_widget.size(), layout.widthMarginSize,
                                  layout.heightMarginSize);
}

}  // namespace kestrel
