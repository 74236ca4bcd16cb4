/*
 * Runs one chart cell: it turns Qt's input events into changes of the view, draws the frames and
 * paints the crosshair and value popup over them. A surface, on screen or headless, owns the GL
 * context and calls back through hooks to initialise, resize, draw and paint overlays. The render
 * manager, made in the first of these, is what input, readout and line drawing then work on. GL
 * work asked for between frames waits in a queue that the next frame empties before it paints.
 * Event handlers mostly change state and request a frame, and a repaint timer keeps frames coming
 * while keys are held or motion settles.
 */
#include <epoxy/gl.h>

#include "widgets/CentralOpenGlWidget.h"

#include "config/Configs.h"
#include "widgets/HeadlessGlSurface.h"
#include "widgets/KeptGlResources.h"
#include "widgets/WindowGlSurface.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kestrel {

// Builds the guarded hooks first and then the surface that calls them. A headless cell is
// initialised before the constructor returns, one in a window only later.
CentralOpenGlWidget::CentralOpenGlWidget(QWidget* parent, Configs& configs, bool headless)
    : QWidget(parent),
      m_headless(headless),
      m_configs(configs),
      m_crosshairSettings(configs.crosshairSettings),
      m_hoverValueSettings(configs.hoverValueSettings),
      m_repaintTimer(new QTimer(this)),
      m_lineDrawing([this](std::function<void()> task) { submitGlTask(std::move(task)); }, m_readout,
                    configs.drawLineSettings) {
    // Key events reach only a widget with focus; this policy lets a click, Tab or the wheel give
    // it.
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is down, and the crosshair would
    // not follow a free cursor.
    setAttribute(Qt::WA_MouseTracking);
    // Qt calls these: a failure is kept for the call that asked for the frame, and ends
    // the event loop of start().
    const auto guarded = [this](auto hook) {
        return [this, hook](auto&&... args) {
            try {
                hook(args...);
            } catch (const std::exception&) {
                // The first failure is kept, since later ones tend to follow from it.
                if (!m_renderError) {
                    m_renderError = std::current_exception();
                }
                // Quitting closes the windows: not in the middle of painting one.
                QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
            }
        };
    };
    // Frames need what initialisation made; when that failed, they stay blank.
    const auto onceInitialised = [this, guarded](auto hook) {
        return guarded([this, hook](auto&&... args) {
            if (m_renderManager) {
                hook(args...);
            }
        });
    };
    const GlSurface::Hooks hooks{guarded([this] { initializeFrames(); }),
                                 onceInitialised([this](int width, int height) { resizeFrames(width, height); }),
                                 onceInitialised([this] { drawFrame(); }),
                                 onceInitialised([this](QPainter& painter) { paintOverlays(painter); })};
    // The format gives -1 when no sample count was set; the headless surface then gets 0.
    const int samples = QSurfaceFormat::defaultFormat().samples();
    if (m_headless) {
        m_surface = std::make_unique<HeadlessGlSurface>(*this, hooks, std::max(samples, 0));
        // A window's widget is set up when first shown; this one is never shown.
        m_surface->makeCurrent();
        // A failed set-up was caught by the guard, so it is thrown again here and the caller gets
        // no half-made headless cell.
        if (std::exception_ptr error = takeRenderError()) {
            std::rethrow_exception(error);
        }
    } else {
        // The surface is both a Qt child and held by `m_surface`. Members are destroyed before the
        // QWidget base, and a deleted child leaves its parent's list, so it is deleted once.
        auto* window = new WindowGlSurface(this, hooks);
        auto* layout = new QGridLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(window);
        m_surface.reset(window);
    }
    // The timer only asks for frames; whoever starts it decides the interval and when it stops.
    connect(m_repaintTimer, &QTimer::timeout, this, [this] { m_surface->requestFrame(); });
}

CentralOpenGlWidget::~CentralOpenGlWidget() {
    // Null when initialisation never ran or failed.
    if (!m_renderManager) {
        return;
    }
    // The renderers free their GL names, so the context must be current while they go.
    m_surface->makeCurrent();
    // Tasks still waiting are dropped without being run, while the context is current for whatever
    // they captured.
    m_glTasks.clear();
    // Comes before the render manager goes, so that the share group's resources are handed over
    // while they are still in use.
    if (const auto groupCurrent = m_surface->groupCurrentLater()) {
        KeptGlResources::keep(m_surface->shareGroup(), ContextResources::ofShareGroup(m_surface->shareGroup()),
                              groupCurrent);
    }
    m_renderManager.reset();
    m_surface->doneCurrent();
}

// The settings are converted at once, but applying them waits for a frame, when the context is
// current and the render manager exists. The labels are moved into the task, so the caller's copy
// need not live that long.
void CentralOpenGlWidget::setLegend(LegendLabels labels, int linkedSubplotIdx, LegendSettings settings) {
    const BackendLegendSettings backend = m_configs.convertBackendLegendSettings(std::move(settings));
    submitGlTask([this, labels = std::move(labels), linkedSubplotIdx, backend] {
        m_renderManager->linkedSubplot(static_cast<std::size_t>(linkedSubplotIdx)).setLegend(labels, backend);
    });
}

// Needs no GL task: the crosshair is painted from this member in `paintOverlays`. The change shows
// with the next frame, which this call does not request.
void CentralOpenGlWidget::setCrosshairSettings(CrosshairSettings settings) {
    m_crosshairSettings = m_configs.convertToCrosshairSettings(std::move(settings));
    m_readout.setMagnet(m_crosshairSettings.options.magnet);
}

void CentralOpenGlWidget::setHoverValueSettings(HoverValueSettings settings) {
    m_hoverValueSettings = m_configs.convertBackendHoverValueSettings(std::move(settings));
}

void CentralOpenGlWidget::setDrawLineSettings(DrawLineSettings settings) {
    m_lineDrawing.setSettings(m_configs.convertToBackendDrawLineSettings(std::move(settings)));
}

bool CentralOpenGlWidget::anyKeyHeld() const { return m_input && m_input->anyKeyHeld(); }

// The render manager comes first because the input controller, the readout and the line drawing
// are all tied to it.
void CentralOpenGlWidget::initializeFrames() {
    m_renderManager = std::make_unique<RenderManager>(*this, m_configs,
                                                      ContextResources::ofShareGroup(m_surface->shareGroup()));
    m_input = std::make_unique<InputController>(*m_renderManager, m_configs.inputBindings);
    m_readout.attach(*m_renderManager);
    m_lineDrawing.attach(*m_renderManager);
    // About 60 frames a second for the first half second. The single shot is bound to this widget,
    // so it cannot fire after the widget is gone.
    m_repaintTimer->start(16);
    QTimer::singleShot(500, this, [this] { m_repaintTimer->stop(); });
}

void CentralOpenGlWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_headless) {
        // Input maps through the layout at once; the frame target follows when next drawn.
        const double ratio = devicePixelRatioF();
        // Rounded to whole device pixels: a width of 801 at ratio 1.5 is 1201.5 and becomes 1202.
        // The render manager exists here, as a headless constructor either made it or threw.
        m_renderManager->updateWindowSize(static_cast<int>(std::round(width() * ratio)),
                                          static_cast<int>(std::round(height() * ratio)));
    }
}

void CentralOpenGlWidget::resizeFrames(int width, int height) {
    m_renderManager->updateWindowSize(width, height);
    glViewport(0, 0, width, height);
}

QImage CentralOpenGlWidget::grabFrame() {
    QImage frame = m_surface->grabFrame();
    // The hooks swallow exceptions, so a failure while drawing is thrown here, before a blank
    // image could pass for a frame.
    if (std::exception_ptr error = takeRenderError()) {
        std::rethrow_exception(error);
    }
    // A host that captures without running an event loop would otherwise not hear of the view. The
    // queued call later finds nothing pending and returns.
    m_reporter.tellPendingView();
    return frame;
}

QImage CentralOpenGlWidget::grabScaled(int scale) {
    // A first capture sets the context up and runs the queued GL work.
    QImage frame = grabFrame();
    if (scale == 1) {
        return frame;
    }
    // This paint runs outside the surface's hooks, so the context is made current by hand, and a
    // failure goes straight to the caller.
    m_surface->makeCurrent();
    frame = m_renderManager->paintScaled(scale, m_surface->samples());
    // Binds the surface's own target again after the scaled paint.
    m_surface->bindFrameTarget();
    m_surface->doneCurrent();
    return frame;
}

// Queued GL work runs first, then held input moves the view, then the frame is painted, so one
// frame shows the effect of both. Tasks queued by a task run in the same frame.
void CentralOpenGlWidget::drawFrame() {
    while (!m_glTasks.empty()) {
        // A task may queue more tasks, so take it off the queue before running it.
        std::function<void()> task = std::move(m_glTasks.front());
        m_glTasks.pop_front();
        task();
    }
    const QPoint cursor = pointerPos();
    m_input->frame({cursor.x(), cursor.y()}, m_readout.state().hoveredLinkedSubplot);
    m_renderManager->paint();
    // The host hears of an x view other than the one last told, from the event loop.
    if (m_readout.firstSubplotWithData() == 0) {
        // Read after the paint, so moves made by this frame's input are included. A cell whose
        // first linked subplot has no data tells nothing.
        m_reporter.viewShown(xView());
    }
}

XView CentralOpenGlWidget::xView() const { return m_renderManager->xView(); }

void CentralOpenGlWidget::followXView(double from, double to) {
    // The edges actually set are recorded as already told, so the next frame finds no change and
    // linked cells do not echo each other's moves.
    m_reporter.viewFollowed(m_renderManager->setXView(from, to));
    m_surface->requestFrame();
}

void CentralOpenGlWidget::setCodeCrosshair(std::optional<CodeCrosshair> crosshair) {
    m_readout.setCodeCrosshair(crosshair);
    // Both overlays follow the code's crosshair: one given shows them, `nullopt` hides them.
    m_showCrosshair = m_showValuePopup = crosshair.has_value();
    m_surface->requestFrame();
}

// Asks where the pointer is now, while the readout's state holds the subplot from when the cursor
// was last placed. -1 means none.
int CentralOpenGlWidget::hoveredNow() const { return m_readout.subplotAt(mapFromGlobal(pointerPos()).y()).first; }

// A global position, either the one set from outside or the system cursor's.
QPoint CentralOpenGlWidget::pointerPos() const { return m_remotePointer.value_or(QCursor::pos()); }

void CentralOpenGlWidget::keyPressEvent(QKeyEvent* event) {
    if (!m_input) {
        return;
    }
    const int key = InputController::keyOf(*event);
    // Held keys act once per frame, so the timer supplies frames, 8 ms apart, until they are
    // released. One already running keeps its interval.
    if (!m_repaintTimer->isActive() && m_input->holdsFrames(key)) {
        m_repaintTimer->start(8);
    }
    // Only actions that happen once per press come back here; the overlay margin flag lets a key
    // mean something else over a y axis.
    if (const std::optional<InputAction> action =
            m_input->keyPressed(key, InputController::modifiersOf(event->modifiers()),
                                m_readout.state().overYAxisMargin)) {
        act(*action);
    }
    QWidget::keyPressEvent(event);
    m_surface->requestFrame();
}

// Two notions of the subplot are in use: where the pointer is now for the mode and gridline
// toggles, and the readout's last placement for actions tied to the crosshair. Either may be -1,
// and the action then does nothing. The caller requests the frame.
void CentralOpenGlWidget::act(InputAction action) {
    const int hovered = hoveredNow();
    const int underCursor = m_readout.state().hoveredLinkedSubplot;
    switch (action) {
        case InputAction::showAll:
            // Resets every linked subplot, wherever the pointer is.
            for (const auto& subplot : m_renderManager->linkedSubplots()) {
                subplot->camera().resetXAxis();
                subplot->camera().resetYAxis();
            }
            break;
        case InputAction::nextCandleMode:
            if (hovered != -1) {
                m_renderManager->linkedSubplot(static_cast<std::size_t>(hovered)).cyclePlotModes();
            }
            break;
        case InputAction::toggleGridlines:
            if (hovered != -1) {
                m_renderManager->linkedSubplot(static_cast<std::size_t>(hovered)).toggleGridlines();
            }
            break;
        case InputAction::popupLeadBack:
            // Only counts; the popup reads the steps when it is next painted.
            ++m_popupLeadSteps;
            break;
        case InputAction::fitYAxis:
            if (underCursor != -1) {
                m_renderManager->linkedSubplot(static_cast<std::size_t>(underCursor)).fitYByHand();
            }
            break;
        case InputAction::removeDrawnLine:
            if (underCursor != -1) {
                m_lineDrawing.removeLineAtCursor(underCursor);
            }
            break;
        case InputAction::priceLine:
            if (underCursor != -1) {
                m_lineDrawing.addPriceLine(underCursor);
            }
            break;
        default:
            break;  // held and mouse actions act where their input arrives
    }
}

void CentralOpenGlWidget::keyReleaseEvent(QKeyEvent* event) {
    if (!m_input) {
        return;
    }
    m_input->keyReleased(InputController::keyOf(*event));
    // With two keys held, letting go of one keeps the frames coming; the last release stops them.
    if (!m_input->anyKeyHeld()) {
        m_repaintTimer->stop();
    }
    QWidget::keyReleaseEvent(event);
}

void CentralOpenGlWidget::focusOutEvent(QFocusEvent* event) {
    // Releases go to the window that has the focus now: nothing may stay held here.
    if (m_input) {
        // Each held key gets a made-up release through the usual handler, so the repaint timer
        // stops as well.
        for (int key : m_input->heldKeys()) {
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            keyReleaseEvent(&release);
        }
    }
    QWidget::focusOutEvent(event);
}

void CentralOpenGlWidget::wheelEvent(QWheelEvent* event) {
    const QPointF position = event->position();
    const auto [hit, yProportion] = m_readout.subplotAt(position.y());
    // Event positions are in logical pixels, but this takes device pixels: x = 400 at ratio 2 is
    // passed as 800. The subplot lookup above takes the logical y.
    const double xProportion = m_readout.xProportionAt(position.x() * devicePixelRatioF());
    const int modifiers = InputController::modifiersOf(event->modifiers());
    // The hit is tested first, so the controller is not given a subplot of -1. A wheel turn that
    // nothing takes requests no frame.
    if (hit == -1 || !m_input->wheel(modifiers, event->angleDelta().y(), hit, xProportion, yProportion)) {
        event->ignore();
        return;
    }
    m_surface->requestFrame();
    QWidget::wheelEvent(event);
}

void CentralOpenGlWidget::mousePressEvent(QMouseEvent* event) {
    const QPointF position = event->position();
    const auto [hit, yProportion] = m_readout.subplotAt(position.y());
    if (hit == -1 || !m_input) {
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // Kept before it is known whether a drag starts; the release compares positions to tell a
        // click from a drag.
        m_leftPress = position.toPoint();
    }
    // While the draw key is held, a left press sets a point of a line and must not start a drag
    // too.
    if (event->button() == Qt::LeftButton && m_input->held(InputAction::drawLine)) {
        m_lineDrawing.click(hit);
        return;
    }
    const double xProportion = m_readout.xProportionAt(position.x() * devicePixelRatioF());
    const int modifiers = InputController::modifiersOf(event->modifiers());
    // False when no binding takes the press; the overlays then stay as they are.
    if (!m_input->buttonPressed(InputController::triggerOf(event->button()), modifiers, hit, xProportion, yProportion,
                                m_readout.besidePlotOnAxisSide(xProportion))) {
        return;
    }
    // The overlays stay hidden while a drag is under way.
    m_showValuePopup = false;
    m_showCrosshair = false;
    QWidget::mousePressEvent(event);
}

void CentralOpenGlWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (m_input) {
        // Told wherever the button comes up, so a drag that ends outside the subplots still ends.
        m_input->buttonReleased(InputController::triggerOf(event->button()));
    }
    // A click: a left press and release without a drag between, over a plot's columns.
    if (event->button() == Qt::LeftButton && m_leftPress) {
        constexpr int kClickSlack = 3;
        const QPoint moved = event->position().toPoint() - *m_leftPress;
        m_leftPress.reset();
        m_readout.place(event->position());
        // The larger of the two distances counts: from (100, 50) to (103, 48) is 3 and still a
        // click, 4 would be a drag. The readout was placed at the release just before, so the host
        // gets that position.
        if (std::max(std::abs(moved.x()), std::abs(moved.y())) <= kClickSlack &&
            !(m_input && m_input->held(InputAction::drawLine))) {
            m_reporter.clicked(m_readout);
        }
    }
    m_showValuePopup = true;
    m_showCrosshair = true;
    // Frames for a while after a release: what the drag set off may still be moving.
    if (!m_repaintTimer->isActive()) {
        // Only when the timer is idle: if held keys are driving it, the single shot must not cut
        // their frames off.
        m_repaintTimer->start(16);
        QTimer::singleShot(750, this, [this] { m_repaintTimer->stop(); });
    }
    QWidget::mouseReleaseEvent(event);
}

void CentralOpenGlWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double-click on a y axis' margin fits that axis as its fit key does.
    const QPointF position = event->position();
    const int hit = m_readout.subplotAt(position.y()).first;
    if (hit != -1 && event->button() == Qt::LeftButton &&
        m_readout.besidePlotOnAxisSide(m_readout.xProportionAt(position.x() * devicePixelRatioF()))) {
        // Qt sends this event in place of the second press, so returning here means no drag starts
        // on the axis.
        m_renderManager->linkedSubplot(static_cast<std::size_t>(hit)).fitYByHand();
        m_surface->requestFrame();
        return;
    }
    // Otherwise it is a press like any other.
    mousePressEvent(event);
}

void CentralOpenGlWidget::mouseMoveEvent(QMouseEvent* event) {
    // The user's cursor takes over from the code's crosshair, and the system's pointer from
    // a page's.
    m_readout.setCodeCrosshair(std::nullopt);
    // Spontaneous events come from the window system. Moves sent by the application itself leave
    // the remote pointer in place.
    if (event->spontaneous()) {
        m_remotePointer.reset();
    }
    m_readout.place(event->position());
    // After the placement, so the reporter compares the new datapoint, subplot and value with
    // those last told.
    m_reporter.crosshairMoved(m_readout);
    if (m_input && m_input->held(InputAction::drawLine)) {
        m_lineDrawing.follow();
    }
    m_surface->requestFrame();
    QWidget::mouseMoveEvent(event);
}

void CentralOpenGlWidget::enterEvent(QEnterEvent* event) {
    m_readout.setCodeCrosshair(std::nullopt);
    m_readout.place(event->position());
    m_showValuePopup = true;
    m_showCrosshair = true;
    QWidget::enterEvent(event);
    m_surface->requestFrame();
}

void CentralOpenGlWidget::leaveEvent(QEvent* event) {
    // Asked before `leave()` changes the readout: a crosshair set by code must not be reported as
    // the user's leaving.
    m_reporter.crosshairLeft(m_readout.codeCrosshair().has_value());
    m_readout.leave();
    m_showValuePopup = false;
    m_showCrosshair = false;
    m_surface->requestFrame();
    QWidget::leaveEvent(event);
}

QString CentralOpenGlWidget::valuePopupText() const {
    // The flag is true in every display mode but `alwaysShow`.
    return m_readout.popupText(m_popupLeadSteps, m_hoverValueSettings.options.displayMode != DisplayMode::alwaysShow);
}

void CentralOpenGlWidget::paintOverlays(QPainter& painter) {
    // Brings the readout up to date first, since the tests and the painting below use its state.
    m_readout.refresh();
    const bool popup =
        m_readout.inside() && m_showValuePopup && m_hoverValueSettings.options.displayMode != DisplayMode::off;
    const bool crosshair = m_readout.inside() && m_showCrosshair && m_crosshairSettings.options.on;
    // A null settings pointer stands for no popup, while the crosshair has its own flag, so either
    // can be painted without the other.
    m_readout.paint(painter, m_crosshairSettings, crosshair, popup ? &m_hoverValueSettings : nullptr, m_popupLeadSteps);
}

}  // namespace kestrel
