// One horizontal band of a cell's stack: its plots, camera, axes and settings.
#pragma once

#include "config/BackendSettings.h"

#include <QOpenGLFunctions_3_3_Core>

class Configs;
class RenderManager;
class WindowViewportObject;

class LinkedSubplot {
public:
    LinkedSubplot(RenderManager& renderManager, Configs& configs, BackendCameraSettings cameraSettings,
                  BackendAxisSettings xAxisSettings, BackendAxisSettings yAxisSettings, QOpenGLFunctions_3_3_Core& gl,
                  WindowViewportObject& viewport, double bottom, double height);
    LinkedSubplot(const LinkedSubplot&) = delete;
    LinkedSubplot& operator=(const LinkedSubplot&) = delete;

    void draw();
    bool hasPlots() const;

    bool m_isDrawingLine = false;
    double m_bottomProportion;
    double m_heightProportion;
    RenderManager& m_renderManager;
    Configs& m_configs;
    BackendCameraSettings m_cameraSettings;
    BackendAxisSettings m_xAxisSettings;
    BackendAxisSettings m_yAxisSettings;
    QOpenGLFunctions_3_3_Core& m_gl;
    WindowViewportObject& m_viewport;
};
