/*
 * Runs one band of the plot stack: it holds the band's plots, camera, axes, legend, annotations
 * and drawn lines, and keeps them in step. A change to the plots or their data goes into
 * m_jointPlotData first, which works out the joint value range anew; the y limits are then derived
 * from that range when the axis is unpinned, and a legend of labels is rebuilt when plots leave or
 * change. A frame takes two steps: prepareFrame fits a pinned y view and moves the ticks, then
 * draw paints with that same view. m_cameraSettings.yAxisMode (pinned, unpinned or fixedLimits)
 * decides which of the y paths a call takes.
 */
#include "scene/LinkedSubplot.h"

#include "charts/axes/ValueTicks.h"

#include "config/ColorUtils.h"
#include "config/Configs.h"
#include "scene/WindowViewportObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrel {

// Members are built in the order the header declares them, whatever the order written here.
// m_camera takes m_cameraSettings, m_band.height and m_jointPlotData, and m_axes takes the axis
// settings and m_axisTickLabels, so those must stay declared ahead of their users.
LinkedSubplot::LinkedSubplot(const Shared& shared, BackendCameraSettings cameraSettings,
                             BackendAxisSettings xAxisSettings, BackendAxisSettings yAxisSettings, BandProportions band)
    : m_configs(shared.configs),
      m_resources(shared.resources),
      m_viewport(shared.viewport),
      m_xData(shared.xData),
      m_band(band),
      m_cameraSettings(cameraSettings),
      m_xAxisSettings(std::move(xAxisSettings)),
      m_yAxisSettings(std::move(yAxisSettings)),
      m_camera(shared.configs, shared.view, m_cameraSettings, m_band.height, shared.viewport, m_jointPlotData, shared.xData),
      m_axisTickLabels(shared.resources, shared.configs.plotOptions.axisTickLabelFont,
                       static_cast<int>(shared.viewport.pixelRatio() * shared.configs.plotOptions.axisTickLabelFontSize),
                       shared.configs.plotOptions.axisRight),
      m_axes(shared.resources, shared.configs.plotOptions.axisRight, m_xAxisSettings, m_yAxisSettings,
             shared.xData, m_axisTickLabels) {
    // Short subplots get fewer y ticks.
    AxisSettings& y = m_yAxisSettings.options;
    // The two tests add up: a band of height 0.4 gets 4 to 8 ticks, one of 0.2 passes both and
    // gets 4 to 6, and one of 0.75 keeps the counts it was given.
    if (band.height <= 0.5) {
        y.minNumTicks = 4;
        y.maxNumTicks = 8;
    }
    if (band.height <= 0.25) {
        y.maxNumTicks = 6;
    }
}

// A snapshot of camera and viewport, made afresh at each call. Whatever moves the view has to run
// before it, or the frame carries the old range.
FrameContext LinkedSubplot::frameContext() const {
    FrameContext frame;
    frame.setView(m_camera.xMin(), m_camera.xMax(), m_camera.yMin(), m_camera.yMax());
    frame.aspectRatio = m_camera.getAspectRatio();
    frame.heightProportion = m_band.height;
    frame.cellHeightShare = m_viewport.cellShares().second;
    const ViewportLayout layout = m_viewport.layout();
    frame.windowWidth = layout.windowWidth;
    frame.windowHeight = layout.windowHeight;
    frame.plotWidth = layout.windowWidth - layout.widthMargin();
    frame.plotHeight = layout.availableHeight();
    frame.bandHeight = layout.linkedSubplotPlotRect(m_band.bottom, m_band.height).height;
    frame.numDatapoints = m_jointPlotData.getNumDatapoints();
    frame.logY = m_camera.logScale();
    return frame;
}

// The order matters: the fit comes before frameContext, which copies the y range, and the ticks
// are then placed from that copy. Without plots nothing is fitted and the margin asked for is 0.
double LinkedSubplot::prepareFrame(bool drawsSharedXAxis) {
    if (!hasPlots()) {
        return 0.0;
    }
    m_camera.fitPinnedY();
    const FrameContext frame = frameContext();
    if (drawsSharedXAxis) {
        m_axes.updateXTicks(frame);
    }
    m_axes.updateYTicks(frame, readsCompactly());
    return m_axes.yAxisMarginNeeded(frame);
}

void LinkedSubplot::drawSharedXAxis() { m_axes.drawXAxis(frameContext(), m_viewport.setForSharedXAxis()); }

// The tags are collected once and used three times: to keep tick labels clear of them, to draw
// their lines in the plot area, and to draw their boxes on the y axis. The viewport is switched
// between those two areas along the way, so each drawing call depends on the switch before it.
void LinkedSubplot::draw() {
    const glm::mat4 yAxis = m_viewport.setForLinkedSubplotYAxis(m_band.bottom, m_band.height);
    // The band at the bottom of the stack (bottom 0) has no divider; those above it do.
    if (m_band.bottom > 0.0) {
        m_axes.drawDivider(yAxis);
    }
    // A subplot without plots has no view and no ticks yet: only its axis line.
    if (!hasPlots()) {
        m_axes.drawYAxisLine(yAxis);
        return;
    }
    const FrameContext frame = frameContext();
    const std::vector<PriceTag> tags = priceTags();
    m_axes.drawYAxis(frame, yAxis, yAxisTags(frame, tags));
    m_viewport.setForLinkedSubplotPlot(m_band.bottom, m_band.height);
    if (m_annotations) {
        m_annotations->drawBehind(frame, m_viewport.pixelRatio());
    }
    m_jointPlotData.draw(frame);
    // JointPlotData::draw gives each plot its own depth and puts the depth range back to 0..1 at
    // its end, so what is drawn from here on has the full range again.
    if (m_annotations) {
        m_annotations->draw(frame, m_viewport.pixelRatio(), barExtent());
    }
    for (const auto& line : m_drawnLines) {
        line->draw(frame);
    }
    // Made when the first tag turns up and kept from then on, so a band that has had no tags holds
    // no renderer for them.
    if (!tags.empty() && !m_priceTags) {
        m_priceTags = std::make_unique<PriceTags>(m_resources, m_configs.plotOptions.axisTickLabelFont,
                                                  m_configs.plotOptions.axisTickLabelFontSize);
    }
    if (!tags.empty()) {
        m_priceTags->drawLines(frame, m_viewport.pixelRatio(), tags);
    }
    // Reset each frame, so the value line moves back up once the legend is gone or stands in
    // another corner.
    m_valueLineTop = 0.0;
    if (m_legend) {
        const LegendPosition corner = legendCorner(frame);
        m_legend->draw(frame, corner);
        if (corner == LegendPosition::topLeft) {
            m_valueLineTop = m_legend->footprint(frame).y;
        }
    }
    // The boxes stand on the y axis, outside the plot area set above, so the viewport goes back to
    // the axis strip for them.
    if (!tags.empty()) {
        m_viewport.setForLinkedSubplotYAxis(m_band.bottom, m_band.height);
        m_priceTags->drawBoxes(frame, m_viewport.pixelRatio(), m_configs.plotOptions.axisRight, tags);
    }
}

// Tags without a box, such as guides, push no tick label aside. Values are turned into axis units,
// the units tick positions are in, and the padding is scaled to device pixels.
YAxisTags LinkedSubplot::yAxisTags(const FrameContext& frame, const std::vector<PriceTag>& tags) const {
    YAxisTags tagged{{}, PriceTags::kPad * m_viewport.pixelRatio()};
    for (const PriceTag& tag : tags) {
        if (tag.boxed) {
            tagged.values.push_back(frame.axisY(tag.value));
        }
    }
    return tagged;
}

void LinkedSubplot::addGuide(std::uint64_t owner, double value) { m_guides.emplace_back(owner, value); }

// Takes away all guides of this owner, since one owner may have added several (a 70 and a 30). An
// owner without guides leaves the list as it is.
void LinkedSubplot::removeGuides(std::uint64_t owner) {
    m_guides.erase(std::remove_if(m_guides.begin(), m_guides.end(), [owner](const auto& g) { return g.first == owner; }),
                   m_guides.end());
}

std::vector<PriceTag> LinkedSubplot::priceTags() const {
    std::vector<PriceTag> tags;
    // Each tag's text reads on its box, whatever the colours and the colour mode.
    const auto textOn = [this](glm::vec4 box) { return utils_readableTextOn(box, m_configs.backgroundColor); };
    // Stops at the first visible plot that has a last value, so a band shows at most one such tag.
    // Hiding that plot passes the tag to the next one that has a value.
    for (const auto& plot : m_jointPlotData.plots()) {
        const std::optional<LastValueTag> newest = plot->visible() ? plot->lastValueTag() : std::nullopt;
        if (newest) {
            const glm::vec4 color = newest->color;
            tags.push_back({newest->value, ValueTicks::format(newest->value, plotDecimals(*plot), false), "",
                            color, textOn(color), glm::vec4(color.r, color.g, color.b, 0.8f * color.a), 1.0, true});
            break;
        }
    }
    // Of the drawn lines, just those of kind price get a tag, at their y0. Their text takes the
    // pane's decimals, as a line belongs to no plot.
    for (const auto& line : m_drawnLines) {
        const DrawnLine drawn = line->record();
        if (drawn.kind == DrawnLineKind::price) {
            const glm::vec4 color = line->color();
            // A dashed line is the tag's to draw, a pixel wide.
            tags.push_back({drawn.y0, ValueTicks::format(drawn.y0, valueDecimals(), false), drawn.label, color,
                            textOn(color), color, line->dashed() ? 1.0 : 0.0, true});
        }
    }
    // Guides carry no text and pass false for both flags: they show as a plain line across the
    // pane, one pixel wide.
    const glm::vec4 guide{0.55f, 0.55f, 0.6f, 0.8f};
    for (const auto& [owner, value] : m_guides) {
        tags.push_back({value, "", "", guide, guide, guide, 1.0, false, false});
    }
    return tags;
}

// The room is worked out after the add, because it is read from the styles the layer then holds.
void LinkedSubplot::addAnnotations(std::vector<AnnotationEntry> entries, const BackendAnnotationSettings& settings) {
    if (!m_annotations) {
        m_annotations = std::make_unique<AnnotationLayer>(m_resources);
    }
    m_annotations->add(std::move(entries), settings);
    reserveAnnotationRoom();
}

// The largest need among the styles wins, not their sum: marker 8 with font 12 and marker 10 with
// font 6 reserve 20 plus the two gaps. Styles placed at a value are passed over, and with none
// left the reserve falls back to 0.
void LinkedSubplot::reserveAnnotationRoom() {
    // Room above and below the data for markers and texts clear of the bars.
    double reach = 0.0;
    if (m_annotations) {
        for (const BackendAnnotationSettings& style : m_annotations->styles()) {
            if (style.options.position != AnnotationPosition::atValue) {
                reach = std::max(reach, AnnotationLayer::kBarGap + style.options.markerSize +
                                            AnnotationLayer::kTextGap + style.options.fontSize);
            }
        }
    }
    m_camera.setReservedPixels(reach);
}

void LinkedSubplot::addVerticalMark(VerticalMark mark) {
    if (!m_annotations) {
        m_annotations = std::make_unique<AnnotationLayer>(m_resources);
    }
    m_annotations->addVerticalMark(std::move(mark));
}

// Asking for the range from index to index gives the low and high of that one datapoint over all
// visible plots, overlays included, or (0, 0) where there is none. The callable holds this
// subplot's pointer and must not outlive it.
AnnotationLayer::BarExtent LinkedSubplot::barExtent() const {
    return [this](int index) { return m_jointPlotData.getMinMaxInViewRange(index, index); };
}

void LinkedSubplot::addSegment(const AnnotationSegment& segment) {
    if (!m_annotations) {
        m_annotations = std::make_unique<AnnotationLayer>(m_resources);
    }
    m_annotations->addSegment(segment);
}

// One running index covers three lists. With 3 entries and 2 marks, item 1 is an entry, item 4 is
// mark 1 and item 6 is segment 1. The layer must exist already, so something must have been added
// before.
void LinkedSubplot::removeAnnotation(std::size_t item) {
    const std::size_t entries = m_annotations->size();
    const std::size_t marks = m_annotations->verticalMarks().size();
    if (item < entries) {
        m_annotations->removeEntry(item);
    } else if (item < entries + marks) {
        m_annotations->removeVerticalMark(item - entries);
    } else {
        m_annotations->removeSegment(item - entries - marks);
    }
    reserveAnnotationRoom();
}

void LinkedSubplot::clearAnnotations() {
    if (m_annotations) {
        m_annotations->clear();
    }
    reserveAnnotationRoom();
}

// The overlay flag is read before the plot is moved away. JointPlotData::addPlot throws
// std::logic_error for an overlay that comes first or a series of another length, and the camera
// is then left untouched.
void LinkedSubplot::addPlot(std::unique_ptr<BasePlot> plot, const OptionalDates& dates) {
    if (dates) {
        m_xData.handleNewXDataVector(*dates);
    }
    const bool isOverlay = plot->isOverlay();
    m_jointPlotData.addPlot(std::move(plot));
    // The view is set up for the first plot alone; later ones join the x view the user has.
    if (!isOverlay && m_jointPlotData.plots().size() == 1) {
        m_camera.setupView();
    }
    m_camera.setYLimitsFromView();
    if (m_cameraSettings.yAxisMode == YAxisMode::unpinned) {
        updateYAxisLimits();
    }
}

// The id outlives a restyling, as replacePlot hands it on, but the index found holds just until a
// plot is removed.
std::optional<std::size_t> LinkedSubplot::plotIndexOf(std::uint64_t id) const {
    const auto& plots = m_jointPlotData.plots();
    for (std::size_t i = 0; i < plots.size(); ++i) {
        if (plots[i]->id() == id) {
            return i;
        }
    }
    return std::nullopt;
}

// The id is the key of the legend name, so it is read before the plot is destroyed.
void LinkedSubplot::removePlot(std::size_t i) {
    m_legendNames.erase(m_jointPlotData.plots()[i]->id());
    m_jointPlotData.removePlot(i);
    plotsChanged();
}

// The old plot is destroyed inside JointPlotData::replacePlot, so its id and visibility are copied
// first. Visibility also has to be set by then, because the joint range is recomputed there from
// visible plots.
void LinkedSubplot::replacePlot(std::size_t i, std::unique_ptr<BasePlot> plot) {
    const BasePlot& old = *m_jointPlotData.plots()[i];
    plot->setId(old.id());
    plot->setVisible(old.visible());
    m_jointPlotData.replacePlot(i, std::move(plot));
    plotsChanged();
}

void LinkedSubplot::setPlotVisible(std::size_t i, bool visible) {
    m_jointPlotData.plots()[i]->setVisible(visible);
    m_jointPlotData.visibilityChanged();
    plotsChanged();
}

// Expects the joint range to be up to date, since the limits are read from it. A pinned axis needs
// nothing here: the next prepareFrame fits it.
void LinkedSubplot::plotsChanged() {
    if (hasPlots() && m_cameraSettings.yAxisMode == YAxisMode::unpinned) {
        updateYAxisLimits();
    }
    if (m_labelLegendSettings) {
        buildLabelLegend();
    }
}

bool LinkedSubplot::holdsQuantities() const {
    const auto& plots = m_jointPlotData.plots();
    return std::any_of(plots.begin(), plots.end(),
                       [](const auto& plot) { return plot->visible() && plot->showsQuantities(); });
}

// Needs one entry in arrays for each plot, overlays included, in the order of plots(). The joint
// range is refreshed after the last plot, as it reads all the series.
void LinkedSubplot::updateSeries(const std::vector<std::vector<const float*>>& arrays, std::size_t count,
                                 std::size_t from, const OptionalDates& dates) {
    if (dates) {
        // While x is still plain indices there are no earlier labels to extend, so the whole
        // vector is taken; otherwise only labels from `from` on are updated.
        if (m_xData.getDateType() == SharedXData::index) {
            m_xData.handleNewXDataVector(*dates);
        } else {
            m_xData.updateXData(*dates, from);
        }
    }
    // Read before the loop: the count comes from the first plot's series, which the loop is about
    // to change.
    const auto before = static_cast<std::size_t>(numDatapoints());
    const auto& plots = m_jointPlotData.plots();
    for (std::size_t p = 0; p < plots.size(); ++p) {
        plots[p]->updateSeries(arrays[p], count, from);
    }
    m_jointPlotData.seriesUpdated(from);
    m_camera.followNewData(before, count);
    if (m_cameraSettings.yAxisMode == YAxisMode::unpinned) {
        updateYAxisLimits();
    }
}

// Leaves 5 % of the range free on either side: an axis range of 100 to 200 gives limits of 95 and
// 205.
void LinkedSubplot::updateYAxisLimits() {
    const auto [min, max] = m_camera.axisRange(m_jointPlotData.getDataMinY(), m_jointPlotData.getDataMaxY());
    const double range = max - min;
    m_cameraSettings.yMinLimit = min - 0.05 * range;
    m_cameraSettings.yMaxLimit = max + 0.05 * range;
}

// The limits are kept as plain values, so that applyYLimits can convert them again when the scale
// changes.
void LinkedSubplot::setYLimits(std::optional<float> min, std::optional<float> max) {
    m_cameraSettings.yAxisMode = YAxisMode::fixedLimits;
    m_yLimits = {min, max};
    applyYLimits();
}

void LinkedSubplot::applyYLimits() {
    const bool log = m_camera.logScale();
    const auto [min, max] = m_yLimits;
    // A side that is open, or has no place on a log scale, does not bound the view.
    const auto bound = [log](std::optional<float> limit, double open) {
        // On a log scale a limit of 100 becomes 2. A limit that converts to NaN counts as open.
        const double y = limit ? FrameContext::toAxis(*limit, log) : open;
        return std::isnan(y) ? open : y;
    };
    m_cameraSettings.yMinLimit = bound(min, std::numeric_limits<double>::lowest());
    m_cameraSettings.yMaxLimit = bound(max, std::numeric_limits<double>::max());
    // An open side is marked by the largest finite double, which would be useless as an edge of
    // the view, so that side keeps the camera's present edge. The exact comparison holds because
    // the marker is stored unchanged.
    const bool lowOpen = m_cameraSettings.yMinLimit == std::numeric_limits<double>::lowest();
    const bool highOpen = m_cameraSettings.yMaxLimit == std::numeric_limits<double>::max();
    m_camera.setYView(lowOpen ? m_camera.yMin() : m_cameraSettings.yMinLimit,
                      highOpen ? m_camera.yMax() : m_cameraSettings.yMaxLimit);
}

void LinkedSubplot::setYScale(YScale scale) {
    m_cameraSettings.yScale = scale;
    if (!hasPlots()) {
        return;
    }
    // The view and its limits are in the scale's units: made again for the new one.
    m_camera.setYLimitsFromView();
    if (m_cameraSettings.yAxisMode == YAxisMode::unpinned) {
        updateYAxisLimits();
    } else if (m_cameraSettings.yAxisMode == YAxisMode::fixedLimits) {
        // Runs after setYLimitsFromView, because an open side keeps the camera's edge, which must
        // be in the new scale's units by then.
        applyYLimits();
    }
}

void LinkedSubplot::setXView(double xMin, double xMax) {
    m_camera.setXView(xMin, xMax);
    if (hasPlots()) {
        // The y range fitted to the new view may differ by far from the last one.
        m_camera.fitPinnedY();
    }
}

void LinkedSubplot::pinYAxis(bool pin) { m_cameraSettings.yAxisMode = pin ? YAxisMode::pinned : YAxisMode::unpinned; }

// A factor of 1 returns early so that a gesture without effect does not unpin the axis. Fixed
// limits and those of an unpinned axis stay in force; the middle of a view from 10 to 30 is 20,
// and the zoom is centred there.
void LinkedSubplot::stretchYByHand(double factor) {
    if (factor == 1.0 || !hasPlots()) {
        return;
    }
    if (m_cameraSettings.yAxisMode == YAxisMode::pinned) {
        // A squeeze may show more than the data's range: open limits.
        m_cameraSettings.yAxisMode = YAxisMode::unpinned;
        m_cameraSettings.yMinLimit = std::numeric_limits<double>::quiet_NaN();
        m_cameraSettings.yMaxLimit = std::numeric_limits<double>::quiet_NaN();
    }
    m_camera.zoomY(factor, (m_camera.yMin() + m_camera.yMax()) / 2.0);
}

// Fixed limits win over the data: they are shown again and the mode stays. In the other modes the
// axis is pinned and fitted at once.
void LinkedSubplot::fitYByHand() {
    if (!hasPlots()) {
        return;
    }
    if (m_cameraSettings.yAxisMode == YAxisMode::fixedLimits) {
        applyYLimits();
        return;
    }
    m_cameraSettings.yAxisMode = YAxisMode::pinned;
    m_camera.setYLimitsFromView();
}

void LinkedSubplot::toggleGridlines() {
    m_xAxisSettings.options.showGridline = !m_xAxisSettings.options.showGridline;
    m_yAxisSettings.options.showGridline = !m_yAxisSettings.options.showGridline;
}

void LinkedSubplot::startLineDraw(double x, double y, const BackendDrawLineSettings& settings) {
    if (m_drawnLines.size() >= kMaxDrawnLines) {
        return;
    }
    // The new line goes to the back of the list, which is where mouseMoveLineDrawA looks for the
    // line being drawn.
    m_drawnLines.push_back(std::make_unique<DrawLine>(m_resources.programs(), x, y, settings));
    m_isDrawingLine = true;
}

std::vector<DrawnLine> LinkedSubplot::drawnLines() const {
    std::vector<DrawnLine> records;
    for (const auto& line : m_drawnLines) {
        records.push_back(line->record());
    }
    return records;
}

void LinkedSubplot::addDrawnLine(const DrawnLine& line, const BackendDrawLineSettings& settings, bool dashed) {
    m_drawnLines.push_back(std::make_unique<DrawLine>(m_resources.programs(), line, settings, dashed));
}

void LinkedSubplot::removeDrawnLine(std::size_t index) {
    m_drawnLines.erase(m_drawnLines.begin() + static_cast<std::ptrdiff_t>(index));
    // Ends a drawing in progress, as the line removed may be the one at the back that mouse moves
    // would go on changing, or the last one there was.
    m_isDrawingLine = false;
}

void LinkedSubplot::clearDrawnLines() {
    m_drawnLines.clear();
    m_isDrawingLine = false;
}

bool LinkedSubplot::removeDrawnLineAt(double x, double y) {
    if (m_drawnLines.empty()) {
        return false;
    }
    const double tolerance = hoverTolerance(y);
    std::size_t index = m_drawnLines.size() - 1;
    // Counts down so that the newest line under the cursor wins: with 3 lines it tries 2, 1, 0.
    // The index set above stands when none is hit.
    for (std::size_t i = m_drawnLines.size(); i-- > 0;) {
        if (m_drawnLines[i]->getDataUnderMouse(x, y, tolerance, false, m_camera.logScale())) {
            index = i;
            break;
        }
    }
    removeDrawnLine(index);
    return true;
}

void LinkedSubplot::mouseMoveLineDrawA(double x, double y) {
    if (m_isDrawingLine) {
        m_drawnLines.back()->handleMouseMove(x, y);
    }
}

// On a view from 100 to 200 the tolerance is 2.5. On a log view from 1 to 3 (10 to 1000) the share
// is 0.05, so at y = 100 it is about 10.9; the wider side above would give 12.2.
double LinkedSubplot::hoverTolerance(double y) const {
    // A share of the view's height; on a log scale, in values below y (the narrower side).
    const double share = 0.025 * (m_camera.yMax() - m_camera.yMin());
    return m_camera.logScale() ? y * (1.0 - std::pow(10.0, -share)) : share;
}

// The font size is cut to whole pixels, as in the constructor: 11 at a ratio of 1.5 gives 16. The
// new legend is built from the old one's items and settings before it takes its place.
void LinkedSubplot::pixelRatioChanged() {
    const double ratio = m_viewport.pixelRatio();
    m_axisTickLabels.setFontPixelSize(static_cast<int>(ratio * m_configs.plotOptions.axisTickLabelFontSize));
    if (m_legend && m_legend->pixelRatio() != ratio) {
        m_legend = std::make_unique<Legend>(m_resources, ratio, m_legend->items(), m_legend->settings());
    }
}

}  // namespace kestrel
