#include "config/BackendSettings.h"

#include "config/ColorUtils.h"

void BackendCameraSettings::apply(const CameraSettings& s) {
    keyZoomSpeed = s.keyZoomSpeed;
    mouseZoomSpeed = s.mouseZoomSpeed;
    keyPanSpeed = s.keyPanSpeed;
    mousePanSpeed = s.mousePanSpeed;
    wheelSpeed = s.wheelSpeed;
    lockMostRecentDate = s.lockMostRecentDate;
    fixZoomAtEdge = s.fixZoomAtEdge;
}

BackendCandlestickSettings::BackendCandlestickSettings(const CandlestickSettings& s)
    : candleWidthRatio(s.candleWidthRatio),
      capWidthRatio(s.capWidthRatio),
      upColor(utils_rgbaFromVector(s.upColor)),
      downColor(utils_rgbaFromVector(s.downColor)),
      mode(s.mode),
      lineModeLinewidth(s.lineModeLinewidth),
      lineModeMiterLimit(s.lineModeMiterLimit),
      lineModeBasicLine(s.lineModeBasicLine) {}
