// The chart area of one grid cell: owns the render manager and the GL surface it draws on
// (a window's OpenGL widget, or an off-screen context without a window system), runs the
// frame loop and turns Qt's events into the work of its parts: the input controller (keys,
// buttons and the wheel as camera steps), the cursor readout (what lies under the cursor, the
// crosshair and the popup), line drawing by hand, and the reporter of events to the host.
#pragma once

#include "config/BackendSettings.h"
#include "widgets/ChartCallbacks.h"
#include "scene/RenderManager.h"
#include "widgets/CellEventReporter.h"
#include "widgets/CursorReadout.h"
#include "widgets/GlSurface.h"
#include "widgets/InputController.h"
#include "widgets/LineDrawingGesture.h"

#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QPainter;

namespace kestrel {

class Configs;

class CentralOpenGlWidget : public QWidget {
    Q_OBJECT

public:
    // `headless`: draw through an off-screen context of its own instead of a window's
    // OpenGL widget.
    CentralOpenGlWidget(QWidget* parent, Configs& configs, bool headless);
    ~CentralOpenGlWidget() override;

    // The context made current (set up on first use); throws std::runtime_error when an
    // off-screen context cannot be made.
    void makeGlCurrent() { m_surface->makeCurrent(); }
    bool glIsCurrent() const { return m_surface->isCurrent(); }
    // A frame drawn now as shown, crosshair and popup included. Throws what drawing it threw.
    QImage grabFrame();
    // What a frame drawn while start() ran threw (null when nothing), taken.
    std::exception_ptr takeRenderError() { return std::exchange(m_renderError, nullptr); }
    bool headless() const { return m_headless; }

    // Queues GL work from outside a frame; it runs at the start of the next frame.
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
    const BackendDrawLineSettings& drawLineSettings() const { return m_lineDrawing.settings(); }

    // What the host hears of this cell (null: nothing). Clicks and crosshair moves are told
    // at once; a changed x view after the frame that shows it, from the event loop.
    void setCallbacks(const ChartCallbacks* callbacks) { m_reporter.setCallbacks(callbacks); }
    // The crosshair and popup from code, until cleared (none) or the user's cursor comes in.
    void setCodeCrosshair(std::optional<CodeCrosshair> crosshair);
    // The x view of the cell (of its first linked subplot, which every one shares).
    XView xView() const;
    // Moves every linked subplot's view to [from, to], as a linked cell's view moved: the host
    // is not told of it.
    void followXView(double from, double to);
    // The code's or a linked cell's crosshair, if one shows.
    const std::optional<CodeCrosshair>& codeCrosshair() const { return m_readout.codeCrosshair(); }

    bool anyKeyHeld() const;
    // A served page's pointer (global coordinates) stands in for the system's while set;
    // the system's own mouse events end it.
    void setRemotePointer(std::optional<QPoint> global) { m_remotePointer = global; }

    RenderManager* renderManager() { return m_renderManager.get(); }
    QTimer* repaintTimer() { return m_repaintTimer; }
    std::size_t pendingGlTasks() const { return m_glTasks.size(); }
    const CursorState& cursor() const { return m_readout.state(); }
    // The popup's text for the cursor as it is now; empty when it shows nothing.
    QString valuePopupText() const;
    // A frame of the plots (no cursor overlays) drawn off-screen at `scale` times the
    // widget's size, text and all made at that size.
    QImage grabScaled(int scale);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The surface's hooks: set up, size and draw the frame, then the overlays over it.
    void initializeFrames();
    void resizeFrames(int width, int height);
    void drawFrame();
    void paintOverlays(QPainter& painter);
    // A once-per-press action.
    void act(InputAction action);
    // The subplot under the global cursor, for key handling.
    int hoveredNow() const;
    // Where the pointer is, in global coordinates: a served page's or the system's.
    QPoint pointerPos() const;

    std::optional<QPoint> m_remotePointer;
    bool m_headless;
    // Before the render manager: its context must outlive the renderers' GL names.
    std::unique_ptr<GlSurface> m_surface;
    std::unique_ptr<RenderManager> m_renderManager;
    Configs& m_configs;
    BackendCrosshairSettings m_crosshairSettings;
    BackendHoverValueSettings m_hoverValueSettings;
    QTimer* m_repaintTimer;
    CursorReadout m_readout{*this};
    CellEventReporter m_reporter{*this};
    LineDrawingGesture m_lineDrawing;
    bool m_showValuePopup = true;
    bool m_showCrosshair = false;
    long m_popupLeadSteps = 0;  // Ctrl+S presses
    std::deque<std::function<void()>> m_glTasks;
    // The first failure of a frame: nothing may be thrown through Qt's paint callbacks.
    std::exception_ptr m_renderError;
    // Keys, buttons and the wheel, made with the render manager.
    std::unique_ptr<InputController> m_input;
    std::optional<QPoint> m_leftPress;  // where a left press began, for clicks
};

}  // namespace kestrel
