// One horizontal band of a cell's stack: its plots, camera, axes and settings.
#pragma once

#include "charts/FrameContext.h"
#include "charts/axes/AxesObject.h"
#include "charts/axes/AnnotationLayer.h"
#include "charts/axes/AxisTickLabels.h"
#include "charts/axes/Legend.h"
#include "charts/axes/PriceTags.h"
#include "charts/plots/DrawLine.h"
#include "charts/plots/OhlcSeries.h"
#include "charts/shaders/ContextResources.h"
#include "config/BackendSettings.h"
#include "scene/ReadoutPrecision.h"
#include "scene/Camera.h"
#include "scene/JointPlotData.h"
#include "scene/SharedXData.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kestrel {

class Configs;
class WindowViewportObject;

using OptionalDates = std::optional<DatesRef>;
using LegendLabels = std::variant<std::vector<std::string>, std::vector<LegendItem>>;

// One line of the value popup: a plot's legend name (or kind) and its value there.
struct PlotReadout {
    std::string name;
    std::vector<PopupLine> lines;
    int decimals = 2;  // the plot's own (LinkedSubplot::plotDecimals)
};

// Where a band lies in the plot stack, as shares of the stack's height.
struct BandProportions {
    double bottom = 0.0;
    double height = 1.0;
};

class LinkedSubplot {
public:
    // The cell-wide collaborators outlive the subplot; the settings are its own copies.
    struct Shared {
        Configs& configs;
        ContextResources& resources;
        CellView& view;
        WindowViewportObject& viewport;
        SharedXData& xData;
    };

    LinkedSubplot(const Shared& shared, BackendCameraSettings cameraSettings, BackendAxisSettings xAxisSettings,
                  BackendAxisSettings yAxisSettings, BandProportions band);
    LinkedSubplot(const LinkedSubplot&) = delete;
    LinkedSubplot& operator=(const LinkedSubplot&) = delete;

    // Fits a pinned y view to the data in view and moves the ticks with this frame's view:
    // the y ticks, and the x ticks when this subplot draws the shared x axis. Returns the y-axis margin, in device pixels, that
    // its y labels need.
    double prepareFrame(bool drawsSharedXAxis);
    // The shared x axis (drawn by the first subplot for the whole stack).
    void drawSharedXAxis();
    // Its y axis, plots and legend, in its band.
    void draw();

    // Every plot kind enters here, checked and made by the caller; with its x labels when
    // given. The first series plot sets up the view and the ticks.
    void addPlot(std::unique_ptr<BasePlot> plot, const OptionalDates& dates);
    // The index in plots() of the plot with `id`, if it is here.
    std::optional<std::size_t> plotIndexOf(std::uint64_t id) const;
    // Plot `i` leaves, is replaced by the same plot restyled (keeping its id and visibility),
    // or is hidden or shown; the fit, the legend and the popup follow. The x axis stays.
    void removePlot(std::size_t i);
    void replacePlot(std::size_t i, std::unique_ptr<BasePlot> plot);
    void setPlotVisible(std::size_t i, bool visible);
    // What the popup calls plot `i`: its legend label, or else its name or kind.
    std::string readoutName(const BasePlot& plot) const;
    // What the popup reads of `plot` at datapoint `index` (checked by the caller), by name.
    std::vector<PlotValue> valuesAt(const BasePlot& plot, int index) const;
    // Fixed y limits; a missing side is open.
    // Live data: the plots' series (the arrays of each plot, in the order they were added)
    // now hold `count` datapoints, those from `from` on new or changed; so do the x labels
    // when given. Checked by the caller.
    void updateSeries(const std::vector<std::vector<const float*>>& arrays, std::size_t count, std::size_t from,
                      const OptionalDates& dates);
    void setYLimits(std::optional<float> min, std::optional<float> max);
    // Values evenly or by their log10; the view is fitted again in the new units.
    void setYScale(YScale scale);
    YScale yScale() const { return m_cameraSettings.yScale; }
    // A view set in one step; a pinned y view is fitted to it at once.
    void setXView(double xMin, double xMax);
    void pinYAxis(bool pin);
    // The user's hand on the y axis: a stretch by `factor` about the view's middle (above 1
    // narrows the range) leaves a pinned axis unpinned and without limits, so that a squeeze
    // can show more than the data's range; a fit pins it to the data again (or, with fixed
    // limits, shows them again).
    void stretchYByHand(double factor);
    void fitYByHand();
    bool yFollowsData() const { return m_cameraSettings.yAxisMode == YAxisMode::pinned; }
    // Replaces the legend; string labels take the colours of the plots in order.
    void setLegend(const LegendLabels& labels, BackendLegendSettings settings);
    // Lines drawn by the user: one starts at (x, y) in data units, follows moves while it
    // is being drawn, and stays once ended.
    void startLineDraw(double x, double y, const BackendDrawLineSettings& settings);
    void mouseMoveLineDrawA(double x, double y);
    void endLineDraw() { m_isDrawingLine = false; }
    const std::vector<std::unique_ptr<DrawLine>>& drawnLineRenderers() const { return m_drawnLines; }
    // Horizontal guides across the pane (an oscillator's 70 and 30), each of an owner that
    // takes them away again; neither fitted nor read out nor saved.
    void addGuide(std::uint64_t owner, double value);
    void removeGuides(std::uint64_t owner);
    const std::vector<std::pair<std::uint64_t, double>>& guides() const { return m_guides; }
    // Drawn lines from code, oldest first. A subplot holds at most kMaxDrawnLines: a line
    // drawn with the mouse beyond them is not started, one added from code is refused by the
    // caller.
    static constexpr std::size_t kMaxDrawnLines = 1000;
    std::vector<DrawnLine> drawnLines() const;
    void addDrawnLine(const DrawnLine& line, const BackendDrawLineSettings& settings, bool dashed = false);
    void removeDrawnLine(std::size_t index);
    void clearDrawnLines();
    // The newest line under (x, y) in data units goes, or else the newest of all; false when
    // there is none.
    bool removeDrawnLineAt(double x, double y);
    // Annotations from code, drawn over the plots; their datapoints checked by the caller.
    void addAnnotations(std::vector<AnnotationEntry> entries, const BackendAnnotationSettings& settings);
    void addVerticalMark(VerticalMark mark);
    void addSegment(const AnnotationSegment& segment);
    // Removes item `item` of the annotations followed by the vertical marks and the segments
    // (checked by the caller).
    void removeAnnotation(std::size_t item);
    void clearAnnotations();
    // None before the first annotation.
    const AnnotationLayer* annotations() const { return m_annotations.get(); }
    // The value popup's lines at datapoint `tickIndex` (x, y: the cursor in data units): the
    // text of an annotation under the cursor (a readout with no values) first, a drawn line
    // under the cursor (the newest) next, then the plot `lead` (an index of
    // plots()), then the others in the order they were added; with `nearOnly`, only those
    // whose value lies within 2.5 % of the view's height of y.
    std::vector<PlotReadout> readouts(double x, double y, int tickIndex, std::size_t lead, bool nearOnly) const;
    // The decimals of the pane's readouts (the crosshair's value, price lines): those fixed by
    // setValueDecimals, else those of its first plot on a decimal grid or with a price format,
    // else a few more than the ticks'.
    int valueDecimals() const;
    // The decimals of a plot's readouts (the popup, its last-value tag): its price format's,
    // else the pane's, or its own decimal grid's where that is coarser.
    int plotDecimals(const BasePlot& plot) const;
    // The instrument's smallest price step: its first plot's PriceFormat::minMove, else a unit
    // of the pane's last decimal.
    double priceStep() const;
    // The y axis' ticks this frame (positions in axis units) and the size of their labels.
    const std::vector<AxisTick>& yTicks() const { return m_axes.yTicks(); }
    int tickFontSize() const;
    static constexpr int kMostValueDecimals = ReadoutPrecision::kMostDecimals;
    void setValueDecimals(std::optional<int> decimals) { m_valueDecimals = decimals; }
    // The line of values at its top left: the settings, and what it reads at datapoint `index`
    // (each visible plot's name and values, a candle's change from the previous close), each
    // piece in its colour.
    struct ValuePiece {
        std::string text;
        glm::vec4 color{};
    };
    void setValueLine(ValueLineSettings settings) { m_valueLine = settings; }
    const ValueLineSettings& valueLine() const { return m_valueLine; }
    std::vector<std::vector<ValuePiece>> valueLineAt(int index) const;
    // How far below the pane's top the line stands (device pixels): under a legend that stood
    // in the top left corner in the last frame.
    double valueLineTop() const { return m_valueLineTop; }
    // Its y labels read compactly (40K, 1.2M): as its axis settings say, else when it holds
    // quantities such as volumes.
    bool readsCompactly() const { return m_yAxisSettings.options.compactTickLabels.value_or(holdsQuantities()); }
    void setXAxisSettings(const BackendAxisSettings& settings) { m_xAxisSettings = settings; }
    void setYAxisSettings(const BackendAxisSettings& settings) { m_yAxisSettings = settings; }
    void setCameraSettings(const BackendCameraSettings& settings) { m_cameraSettings = settings; }
    void setBand(BandProportions band) { m_band = band; }

    bool hasPlots() const { return !m_jointPlotData.empty(); }
    int numDatapoints() const { return m_jointPlotData.getNumDatapoints(); }
    const JointPlotData& plots() const { return m_jointPlotData; }
    void cyclePlotModes() { m_jointPlotData.cyclePlotModes(); }
    // Gridlines of both axes on or off.
    void toggleGridlines();
    // The viewport's pixel ratio changed (a frame drawn larger for an image file, or back):
    // tick labels and the legend are made again at it.
    void pixelRatioChanged();
    const SharedXData& xData() const { return m_xData; }
    BandProportions band() const { return m_band; }
    Camera& camera() { return m_camera; }
    const Camera& camera() const { return m_camera; }
    const AxesObject& axes() const { return m_axes; }
    const AxisTickLabels& tickLabels() const { return m_axisTickLabels; }
    const Legend* legend() const { return m_legend.get(); }
    const BackendAxisSettings& xAxisSettings() const { return m_xAxisSettings; }
    const BackendAxisSettings& yAxisSettings() const { return m_yAxisSettings; }
    const BackendCameraSettings& cameraSettings() const { return m_cameraSettings; }
    // What the renderers of this band need for a frame drawn now (a pinned y view is fitted
    // at the start of each frame, by prepareFrame).
    FrameContext frameContext() const;
    // Keeps the logical pixels the fit leaves above and below the bars for the annotations
    // standing clear of them.
    void reserveAnnotationRoom();
    // The low and high of the bars at a datapoint, for annotations above and below them.
    AnnotationLayer::BarExtent barExtent() const;

    // The tags on its y axis this frame: the newest price, then each price line's; and where
    // they stand, so that no tick label is drawn under one.
    std::vector<PriceTag> priceTags() const;
    YAxisTags yAxisTags(const FrameContext& frame, const std::vector<PriceTag>& tags) const;

private:
    void updateYAxisLimits();
    // The plots changed (one left, was restyled or hidden): the fit and a legend of labels
    // follow.
    void plotsChanged();
    // The legend of labels: one item per visible plot that has a label.
    void buildLabelLegend();
    // The note of a legend just set: how many labels it shows.
    void reportLegendSize() const;
    bool holdsQuantities() const;
    // The decimals of the y ticks written with decimals.
    int tickDecimals() const;
    // A plot's values at a few datapoints across its series, and the decimal grid they lie on
    // (kept while the plot and its length stay: it is read every frame).
    std::vector<double> sampledValues(const BasePlot& plot) const;
    std::optional<int> gridOf(const BasePlot& plot) const;
    // Its price format's decimals, or its decimal grid's; none for a computed series.
    std::optional<int> ownDecimals(const BasePlot& plot) const;
    // Those of the first visible plot that has its own.
    std::optional<int> instrumentDecimals() const;
    // Where the legend stands in this frame: where asked, or where the data is farthest away.
    LegendPosition legendCorner(const FrameContext& frame);
    // How far a legend of `box` (pixels) in `corner` stands clear of the data, in y axis units
    // (below 0: over it).
    double legendClearance(LegendPosition corner, glm::dvec2 box, const FrameContext& frame) const;
    // How near y (a value) a plot's value must be to be under the cursor.
    double hoverTolerance(double y) const;
    // The fixed y limits in the current scale's units, and the view within them.
    void applyYLimits();

    Configs& m_configs;
    ContextResources& m_resources;
    std::unique_ptr<AnnotationLayer> m_annotations;
    std::unique_ptr<PriceTags> m_priceTags;
    WindowViewportObject& m_viewport;
    SharedXData& m_xData;
    BandProportions m_band;
    BackendCameraSettings m_cameraSettings;
    BackendAxisSettings m_xAxisSettings;
    BackendAxisSettings m_yAxisSettings;
    JointPlotData m_jointPlotData;
    Camera m_camera;
    AxisTickLabels m_axisTickLabels;
    AxesObject m_axes;
    std::unique_ptr<Legend> m_legend;
    std::vector<std::unique_ptr<DrawLine>> m_drawnLines;
    std::vector<std::pair<std::uint64_t, double>> m_guides;
    bool m_isDrawingLine = false;
    // The labels a legend of labels gave the plots, by id, and that legend's settings (none
    // for a legend of explicit items, which follows no plot).
    std::unordered_map<std::uint64_t, std::string> m_legendNames;
    std::optional<BackendLegendSettings> m_labelLegendSettings;
    std::pair<std::optional<float>, std::optional<float>> m_yLimits;  // fixed limits, as values
    std::optional<int> m_valueDecimals;
    std::optional<LegendPosition> m_legendCorner;  // where a legend away from the data stands now
    ValueLineSettings m_valueLine;
    struct KnownGrid {
        const BasePlot* plot = nullptr;
        std::uint64_t id = 0;
        int count = -1;
        std::optional<int> grid;
    };
    mutable std::vector<KnownGrid> m_knownGrids;
    double m_valueLineTop = 0.0;
};

}  // namespace kestrel
