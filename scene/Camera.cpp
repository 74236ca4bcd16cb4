#include "scene/Camera.h"

#include "charts/FrameContext.h"
#include "config/Configs.h"
#include "scene/JointPlotData.h"
#include "scene/SharedXData.h"
#include "scene/ViewportGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrel {

namespace {

// One zoom step scales the view by at most this much either way, so a large wheel delta or
// a fast drag can never turn the view inside out.
constexpr double kMaxZoomStep = 10.0;
// The y view stays wider than a float can tell apart and inside what a float can hold.
constexpr double kMinRelativeHeight = 1e-6;
constexpr double kMaxYMagnitude = 1e30;

std::optional<double> boundedFactor(double factor) {
    if (std::isnan(factor)) {
        return std::nullopt;
    }
    return std::clamp(factor, 1.0 / kMaxZoomStep, kMaxZoomStep);
}

}  // namespace

Camera::Camera(Configs& configs, const CellView& view, BackendCameraSettings& settings,
               const double& heightProportion, const ViewportGeometry& viewport, const JointPlotData& data,
               const SharedXData& xData)
    : m_configs(configs),
      m_view(view),
      m_settings(settings),
      m_heightProportion(heightProportion),
      m_viewport(viewport),
      m_data(data),
      m_xData(xData) {}

Camera::XBounds Camera::xBounds() const {
    if (m_view.xLimits) {
        // An open upper side is the newest datapoint, wherever live data takes it.
        const double newest = m_data.getDataMaxX();
        return {m_view.xLimits->first, std::min(m_view.xLimits->second, newest), 0.5};
    }
    return {0.0, m_data.getDataMaxX(), m_configs.plotOptions.xPadding};
}

void Camera::followNewData(std::size_t before, std::size_t count) {
    if (before > 0 && m_xMax >= static_cast<double>(before - 1)) {
        // Followed as far as the x limits allow.
        const XBounds b = xBounds();
        const double added = std::min(static_cast<double>(count - before), std::max(0.0, b.hi + b.pad - m_xMax));
        m_xMin += added;
        m_xMax += added;
    }
}

void Camera::setupView() {
    const int newest = m_configs.plotOptions.initialDatapoints;
    // All of them asked for, or a series shorter than the view: it fills the pane.
    if (newest == 0 || m_data.getNumDatapoints() <= newest) {
        resetXAxis();
        setYLimitsFromView();
        return;
    }
    const double width = newest;
    const double pad = m_configs.plotOptions.xPadding;
    if (m_configs.plotOptions.axisRight) {
        m_xMax = m_data.getDataMaxX() + pad;
        m_xMin = m_xMax - width;
    } else {
        m_xMin = m_data.getDataMinX() - pad;
        m_xMax = m_xMin + width;
    }
    setYLimitsFromView();
}

void Camera::setYLimitsFromView() {
    // Every datapoint whose column (half a spacing either side of it) reaches into the view,
    // at both edges: a bar cut by the edge still fits under the pane's top.
    const auto [lo, hi] = m_data.getMinMaxInViewRange(m_xMin + 0.5, m_xMax + 0.5);
    fitY(lo, hi);
}

std::pair<double, double> Camera::axisRange(double lo, double hi) const {
    // A series whose minimum lies above its maximum (bars on a raised base) must not
    // turn the view upside down.
    const double low = std::min(lo, hi);
    const double high = std::max(lo, hi);
    if (!logScale()) {
        return {low, high};
    }
    // Values at or below zero have no place on a log scale: a view without a positive
    // value shows 0.1 to 10, one without a positive lowest reaches three decades down.
    constexpr double kDecadesBelow = 3.0;
    const double least = FrameContext::kLeastLogValue;
    const double top = high >= least ? std::log10(high) : 1.0;
    const double bottom = low >= least ? std::log10(low) : (high >= least ? top - kDecadesBelow : -1.0);
    return {bottom, top};
}

void Camera::fitY(double lo, double hi) {
    const auto [low, high] = axisRange(lo, hi);
    // The headroom is a share of the data's span, or a number of pixels of the band's H;
    // markers reach a share k of the view's own span beyond their values. So the view S'
    // holds S (1 + 2 headroom) + 2 k S', and S + 2 (pixels / H + k) S'.
    constexpr double kMostMarker = 0.4;
    constexpr double kMostPixelShare = 0.2;
    const double marker = 0.5 * m_data.markerHalfHeight(m_xMax - m_xMin, getAspectRatio());
    const double k = std::isfinite(marker) ? std::clamp(marker, 0.0, kMostMarker) : 0.0;
    const double bandPixels = m_viewport.layout().linkedSubplotPlotRect(0.0, m_heightProportion).height;
    const double headroomPixels = std::max(m_settings.options.yFitHeadroomPixels, m_reservedPixels);
    const double pixelShare = bandPixels > 0.0 ? headroomPixels / bandPixels : 0.0;
    const double byShare = (high - low) * (1.0 + 2.0 * m_settings.options.yFitHeadroom) / (1.0 - 2.0 * k);
    const double byPixels = (high - low) / (1.0 - 2.0 * std::min(pixelShare, kMostPixelShare) - 2.0 * k);
    const double span = std::max(byShare, byPixels);
    const double reach = 0.5 * (span - (high - low));
    m_yMin = low - reach;
    m_yMax = high + reach;
    // Flat visible data gets a span around its value (a hundredth of it, a unit at zero, or
    // a two-hundredth of a decade on a log scale); no span may be so thin that single
    // precision (the projection's) cannot tell it from zero, nor its scale overflow it (data
    // at 1e-37).
    constexpr double kLeastHalfSpan = 1e-30;
    const double middle = 0.5 * (m_yMin + m_yMax);
    const double flat =
        logScale() ? 0.005 : (middle != 0.0 ? std::max(0.01 * std::abs(middle), kLeastHalfSpan) : 1.0);
    const double least = kMinRelativeHeight * std::max(std::abs(m_yMin), std::abs(m_yMax));
    if (!(m_yMax - m_yMin > std::max(least, 2.0 * kLeastHalfSpan))) {
        const double half = std::max(flat, least);
        m_yMin = middle - half;
        m_yMax = middle + half;
    }
}

void Camera::panX(double proportion) {
    if (proportion == 0.0) {
        return;
    }
    const double d = proportion * (m_xMax - m_xMin);
    if (m_settings.options.lockMostRecentDate) {
        if (m_configs.plotOptions.axisRight) {
            m_xMin = std::max(0.0, m_xMin - d);
        } else {
            m_xMax = std::max(0.0, m_xMax - d);
        }
        return;
    }
    const XBounds b = xBounds();
    if (d > 0.0) {
        const double shift = m_xMax < b.hi + b.pad ? d : -(m_xMax - b.hi - b.pad);
        m_xMin += shift;
        m_xMax += shift;
    } else {
        const double shift = m_xMin > b.lo - b.pad ? d : -(m_xMin - b.lo + b.pad);
        m_xMin += shift;
        m_xMax += shift;
    }
}

void Camera::zoomX(double requestedFactor, double centre, double proportion) {
    const std::optional<double> bounded = boundedFactor(requestedFactor);
    if (!bounded) {
        return;
    }
    const XBounds b = xBounds();
    // Zooming in ends with a few datapoints across the pane (a candle hundreds of pixels wide
    // shows nothing more); zooming out ends at the whole series with its padding, below.
    const double width = m_xMax - m_xMin;
    const bool narrowing = *bounded > 1.0;
    const double factor =
        narrowing && width / *bounded < kMinViewDatapoints ? std::max(width / kMinViewDatapoints, 1.0) : *bounded;
    if (narrowing && factor == 1.0) {
        return;
    }
    const bool axisRight = m_configs.plotOptions.axisRight;
    bool anchorRight = false;
    bool anchorLeft = false;
    if (m_settings.options.lockMostRecentDate || m_settings.options.fixZoomAtEdge != m_zoomAtEdge) {
        anchorRight = axisRight;
        anchorLeft = !axisRight;
    } else {
        // The cursor within a hundredth of the plot's width of its edge, and the view within
        // a hundredth of the data's span of the data's edge.
        constexpr double kEdgeShare = 0.01;
        const double m = kEdgeShare * (b.hi - b.lo);
        if (proportion >= 0.0) {
            anchorRight = proportion > 1.0 - kEdgeShare && m_xMax + m > b.hi;
            anchorLeft = proportion < kEdgeShare && m_xMin < b.lo + m;
        } else {
            anchorRight = m_xMin >= b.lo + m && m_xMax + m > b.hi;
            anchorLeft = m_xMin < b.lo + m && m_xMax + m <= b.hi;
        }
    }
    if (anchorRight) {
        m_xMin = m_xMax - (m_xMax - m_xMin) / factor;
    } else if (anchorLeft) {
        m_xMax = m_xMin + (m_xMax - m_xMin) / factor;
    } else {
        m_xMin = centre - (centre - m_xMin) / factor;
        m_xMax = centre + (m_xMax - centre) / factor;
    }
    if (m_xMin < b.lo - b.pad || m_xMin > b.hi) {
        m_xMin = b.lo - b.pad;
    }
    if (m_xMax > b.hi + b.pad || m_xMax < b.lo) {
        m_xMax = b.hi + b.pad;
    }
}

void Camera::clampYPan(double height) {
    if (yIsPinned()) {
        return;
    }
    if (m_yMin < m_settings.yMinLimit) {
        m_yMin = m_settings.yMinLimit;
        m_yMax = m_settings.yMinLimit + height;
    } else if (m_yMax > m_settings.yMaxLimit) {
        m_yMax = m_settings.yMaxLimit;
        m_yMin = m_settings.yMaxLimit - height;
    }
}

void Camera::panY(double proportion, bool scaleByAspect) {
    const double h = m_yMax - m_yMin;
    double d = proportion * h;
    if (scaleByAspect) {
        d *= getAspectRatio();
    }
    m_yMin += d;
    m_yMax += d;
    clampYPan(h);
}

void Camera::zoomY(double requestedFactor, double centre) {
    const std::optional<double> factor = boundedFactor(requestedFactor);
    if (yIsPinned() || !factor) {
        return;
    }
    const double yMax = std::min(centre + (m_yMax - centre) / *factor, m_settings.yMaxLimit);
    const double yMin = std::max(centre - (centre - m_yMin) / *factor, m_settings.yMinLimit);
    const double magnitude = std::max(std::abs(yMin), std::abs(yMax));
    // A step that would make the view degenerate is not taken: the user can zoom back.
    if (!(yMax - yMin > kMinRelativeHeight * magnitude) || !(magnitude < kMaxYMagnitude)) {
        return;
    }
    m_yMin = yMin;
    m_yMax = yMax;
}

void Camera::keyStepX(int pan, int zoom) {
    if (pan != 0) {
        panX(0.01 * m_settings.options.keyPanSpeed * pan);
    }
    if (zoom != 0) {
        zoomX(1.0 + 0.01 * m_settings.options.keyZoomSpeed * zoom, (m_xMin + m_xMax) / 2.0, -1.0);
    }
}

void Camera::keyStepY(int pan, int zoom) {
    if (pan != 0) {
        panY(0.01 * m_settings.options.keyPanSpeed * pan, true);
    }
    if (zoom != 0) {
        zoomY(1.0 + 0.01 * m_settings.options.keyZoomSpeed * zoom, (m_yMax + m_yMin) / 2.0);
    }
}

void Camera::resetXAxis() {
    const XBounds b = xBounds();
    m_xMin = b.lo - b.pad;
    m_xMax = b.hi + b.pad;
}

void Camera::resetYAxis() {
    fitY(m_data.getDataMinY(), m_data.getDataMaxY());
    if (yIsPinned()) {
        return;
    }
    // The limits where there are some: an open side (or limits never taken from the data)
    // keeps the fit rather than showing an endless or undefined range.
    const auto bounded = [](double limit) {
        return std::isfinite(limit) && std::abs(limit) < std::numeric_limits<double>::max();
    };
    const double lo = bounded(m_settings.yMinLimit) ? m_settings.yMinLimit : m_yMin;
    const double hi = bounded(m_settings.yMaxLimit) ? m_settings.yMaxLimit : m_yMax;
    if (lo < hi) {
        m_yMin = lo;
        m_yMax = hi;
    }
}

double Camera::getXValueUnderMouse(double xProportion) const { return m_xMin + xProportion * (m_xMax - m_xMin); }

double Camera::yAt(double yProportion) const { return m_yMin + yProportion * (m_yMax - m_yMin); }

double Camera::getYValueUnderMouse(double yProportion) const {
    return FrameContext::fromAxis(yAt(yProportion), logScale());
}

int Camera::tickIndexUnderMouse(double xProportion) const {
    if (m_data.getNumDatapoints() == 0) {
        return 0;
    }
    const double index = std::round(getXValueUnderMouse(xProportion));
    const int last = m_data.getNumDatapoints() - 1;
    return static_cast<int>(std::clamp(index, 0.0, static_cast<double>(last)));
}

std::string Camera::getXLabelUnderMouse(double xProportion) const {
    return m_xData.getSingleFormattedLabel(tickIndexUnderMouse(xProportion));
}

double Camera::getAspectRatio() const {
    const ViewportLayout l = m_viewport.layout();
    return (l.windowWidth - l.widthMargin()) / (l.availableHeight() * m_heightProportion);
}

}  // namespace kestrel
