// The OpenGL surface of one grid cell: owns the render manager and runs the frame loop.
#pragma once

#include "config/BackendSettings.h"
#include "scene/RenderManager.h"

#include <QList>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLWidget>
#include <QPoint>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

class Configs;

class CentralOpenGlWidget : public QOpenGLWidget {
    Q_OBJECT

public:
    CentralOpenGlWidget(QWidget* parent, Configs& configs);
    ~CentralOpenGlWidget() override;

    // Queues GL work from outside a frame; it runs at the start of the next paintGL.
    void submitGlTask(std::function<void()> task) { m_glTasks.push_back(std::move(task)); }

    // Converts the settings now and builds the legend at the start of the next frame.
    void setLegend(LegendLabels labels, int linkedSubplotIdx, LegendSettings settings);

    // Convert with the cell's colour mode and keep the settings for the crosshair, the value
    // popup and line drawing.
    void setCrosshairSettings(CrosshairSettings settings);
    void setHoverValueSettings(HoverValueSettings settings);
    void setDrawLineSettings(DrawLineSettings settings);
    const BackendCrosshairSettings& crosshairSettings() const { return m_crosshairSettings; }
    const BackendHoverValueSettings& hoverValueSettings() const { return m_hoverValueSettings; }
    const BackendDrawLineSettings& drawLineSettings() const { return m_drawLineSettings; }

    bool anyButtonPressed() const;
    double getXMousePositionAsProportion(double x) const;

    RenderManager* renderManager() { return m_renderManager.get(); }
    QTimer* repaintTimer() { return m_repaintTimer; }
    std::size_t pendingGlTasks() const { return m_glTasks.size(); }

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    static constexpr double kMaxRightDragPerFrame = 145.0;

    // Mouse drags and held navigation keys move the cameras once per frame.
    void applyDrag();
    void applyHeldKeys();

    std::unique_ptr<RenderManager> m_renderManager;
    Configs& m_configs;
    BackendCrosshairSettings m_crosshairSettings;
    BackendHoverValueSettings m_hoverValueSettings;
    BackendDrawLineSettings m_drawLineSettings;
    QOpenGLFunctions_3_3_Core* m_gl = nullptr;
    std::optional<QPoint> m_lastCursorPos;
    QTimer* m_repaintTimer;
    int m_hoveredLinkedSubplotIdx = -1;
    int m_pressLinkedSubplotIdx = -1;
    std::deque<std::function<void()>> m_glTasks;
    bool m_leftButtonDown = false;
    bool m_rightButtonDown = false;
    std::unordered_map<int, bool> m_keysPressed;
    QList<int> m_navigationKeys;
};
