// The visible data box of one linked subplot and its navigation steps (pan by a share of the
// view, zoom by a factor about a value, fit, reset): gestures are made by the input
// controller. x is a datapoint index (datapoint i at x = i), y a value; both in double.
#pragma once

#include "config/BackendSettings.h"
#include "scene/CellView.h"

#include <optional>
#include <utility>
#include <string>

namespace kestrel {

class Configs;
class JointPlotData;
class SharedXData;
class ViewportGeometry;

class Camera {
public:
    // Zooming in stops with this many datapoints across the pane.
    static constexpr double kMinViewDatapoints = 4.0;

    // `heightProportion` and `settings` belong to the owning linked subplot and are read live.
    Camera(Configs& configs, const CellView& view, BackendCameraSettings& settings, const double& heightProportion,
           const ViewportGeometry& viewport, const JointPlotData& data, const SharedXData& xData);
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    void setupView();
    // Fits y to the data in view (a step of every frame for a pinned y axis).
    void setYLimitsFromView();
    // Pixels above and below the data that a fit keeps free at least (for annotations clear
    // of the bars), besides the settings' headroom.
    void setReservedPixels(double pixels) { m_reservedPixels = pixels; }
    void fitPinnedY() {
        if (yIsPinned()) {
            setYLimitsFromView();
        }
    }
    void setXView(double xMin, double xMax) {
        m_xMin = xMin;
        m_xMax = xMax;
    }
    void setYView(double yMin, double yMax) {
        m_yMin = yMin;
        m_yMax = yMax;
    }
    double xMin() const { return m_xMin; }
    double xMax() const { return m_xMax; }
    double yMin() const { return m_yMin; }
    double yMax() const { return m_yMax; }

    void panX(double proportion);
    void zoomX(double factor, double centre, double proportion);
    void panY(double proportion, bool scaleByAspect);
    void zoomY(double factor, double centre);
    // One frame of held-key navigation at the key speeds: `pan` +1 moves the view to later
    // datapoints (x) or higher values (y), -1 back; `zoom` +1 widens the view, -1 narrows it.
    void keyStepX(int pan, int zoom);
    void keyStepY(int pan, int zoom);
    // Zooms keep the view's edge at the data's edge (or, with CameraSettings::fixZoomAtEdge,
    // zoom about their centre) while this is on.
    void setZoomAtEdge(bool on) { m_zoomAtEdge = on; }
    bool zoomAtEdge() const { return m_zoomAtEdge; }
    // The speeds of navigation.
    const CameraSettings& speeds() const { return m_settings.options; }
    void resetXAxis();
    // The series grew from `before` to `count` datapoints. A view that showed the newest
    // datapoint moves on with it, as a trading chart does; any other view stays.
    void followNewData(std::size_t before, std::size_t count);
    void resetYAxis();

    double getXValueUnderMouse(double xProportion) const;
    // The y view's units at a height of the view.
    double yAt(double yProportion) const;
    // The value (not its log on a log scale) at a height of the view.
    double getYValueUnderMouse(double yProportion) const;
    // The y view's units: values, or their log10.
    bool logScale() const { return m_settings.yScale == YScale::log; }
    // (lo, hi) of values in the y view's units, lowest first.
    std::pair<double, double> axisRange(double lo, double hi) const;
    double getViewWidth() const { return m_xMax - m_xMin; }
    int tickIndexUnderMouse(double xProportion) const;
    std::string getXLabelUnderMouse(double xProportion) const;
    double getAspectRatio() const;

private:
    struct XBounds {
        double lo;
        double hi;
        double pad;
    };
    XBounds xBounds() const;
    bool yIsPinned() const { return m_settings.yAxisMode == YAxisMode::pinned; }
    // The view fitted to values from lo to hi, with the headroom.
    void fitY(double lo, double hi);
    void clampYPan(double height);

    Configs& m_configs;
    const CellView& m_view;
    BackendCameraSettings& m_settings;
    const double& m_heightProportion;
    double m_reservedPixels = 0.0;
    const ViewportGeometry& m_viewport;
    const JointPlotData& m_data;
    const SharedXData& m_xData;
    bool m_zoomAtEdge = false;
    double m_xMin = 0.0;
    double m_xMax = 0.0;
    double m_yMin = 0.0;
    double m_yMax = 0.0;
};

}  // namespace kestrel
