#include <epoxy/gl.h>

#include "widgets/CentralOpenGlWidget.h"

#include "charts/shaders/FramebufferObject.h"
#include "config/Configs.h"
#include "widgets/CursorOverlay.h"
#include "widgets/HeadlessGlSurface.h"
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

CentralOpenGlWidget::CentralOpenGlWidget(QWidget* parent, Configs& configs, bool headless)
    : QWidget(parent),
      m_headless(headless),
      m_configs(configs),
      m_crosshairSettings(configs.crosshairSettings),
      m_hoverValueSettings(configs.hoverValueSettings),
      m_drawLineSettings(configs.drawLineSettings),
      m_repaintTimer(new QTimer(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MouseTracking);
    // Qt calls these: a failure is kept for the call that asked for the frame, and ends
    // the event loop of start().
    const auto guarded = [this](auto hook) {
        return [this, hook](auto&&... args) {
            try {
                hook(args...);
            } catch (const std::exception&) {
                if (!m_renderError) {
                    m_renderError = std::current_exception();
                }
                // Quitting closes the windows: not in the middle of painting one.
                QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
            }
        };
    };
    // Frames need what initialisation made; when that failed, they stay blank.
    const GlSurface::Hooks hooks{guarded([this] { initializeFrames(); }), guarded([this](int width, int height) {
                                     if (m_renderManager) {
                                         resizeFrames(width, height);
                                     }
                                 }),
                                 guarded([this] {
                                     if (m_renderManager) {
                                         drawFrame();
                                     }
                                 }),
                                 guarded([this](QPainter& painter) {
                                     if (m_renderManager) {
                                         paintOverlays(painter);
                                     }
                                 })};
    const int samples = QSurfaceFormat::defaultFormat().samples();
    if (m_headless) {
        m_surface = std::make_unique<HeadlessGlSurface>(*this, hooks, std::max(samples, 0));
        // A window's widget is set up when first shown; this one is never shown.
        m_surface->makeCurrent();
        if (std::exception_ptr error = takeRenderError()) {
            std::rethrow_exception(error);
        }
    } else {
        auto* window = new WindowGlSurface(this, hooks);
        auto* layout = new QGridLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(window);
        m_surface.reset(window);
    }
    connect(m_repaintTimer, &QTimer::timeout, this, [this] { m_surface->requestFrame(); });
}

CentralOpenGlWidget::~CentralOpenGlWidget() {
    if (!m_renderManager) {
        return;
    }
    // The renderers free their GL names, so the context must be current while they go.
    m_surface->makeCurrent();
    m_glTasks.clear();
    m_renderManager.reset();
    m_surface->doneCurrent();
}

void CentralOpenGlWidget::setLegend(LegendLabels labels, int linkedSubplotIdx, LegendSettings settings) {
    const BackendLegendSettings backend = m_configs.convertBackendLegendSettings(std::move(settings));
    submitGlTask([this, labels = std::move(labels), linkedSubplotIdx, backend] {
        m_renderManager->linkedSubplot(static_cast<std::size_t>(linkedSubplotIdx)).setLegend(labels, backend);
    });
}

void CentralOpenGlWidget::setCrosshairSettings(CrosshairSettings settings) {
    m_crosshairSettings = m_configs.convertToCrosshairSettings(std::move(settings));
}

void CentralOpenGlWidget::setHoverValueSettings(HoverValueSettings settings) {
    m_hoverValueSettings = m_configs.convertBackendHoverValueSettings(std::move(settings));
}

void CentralOpenGlWidget::setDrawLineSettings(DrawLineSettings settings) {
    m_drawLineSettings = m_configs.convertToBackendDrawLineSettings(std::move(settings));
}

bool CentralOpenGlWidget::anyKeyHeld() const { return m_input && m_input->anyKeyHeld(); }

double CentralOpenGlWidget::getXMousePositionAsProportion(double x) const {
    const ViewportLayout layout = m_renderManager->viewport().layout();
    const double margin = layout.widthMargin();
    const double leftMargin = layout.axisRight ? 0.0 : margin;
    return (x - leftMargin) / (layout.windowWidth - margin);
}

void CentralOpenGlWidget::initializeFrames() {
    m_renderManager = std::make_unique<RenderManager>(*this, m_configs);
    m_input = std::make_unique<InputController>(*m_renderManager, m_configs.inputBindings);
    m_repaintTimer->start(16);
    QTimer::singleShot(500, this, [this] { m_repaintTimer->stop(); });
}

void CentralOpenGlWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_headless) {
        // Input maps through the layout at once; the frame target follows when next drawn.
        const double ratio = devicePixelRatioF();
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
    if (std::exception_ptr error = takeRenderError()) {
        std::rethrow_exception(error);
    }
    tellPendingView();
    return frame;
}

QImage CentralOpenGlWidget::grabScaled(int scale) {
    // A first capture sets the context up and runs the queued GL work.
    QImage frame = grabFrame();
    if (scale == 1) {
        return frame;
    }
    m_surface->makeCurrent();
    const double ratio = devicePixelRatioF();
    {
        const FramebufferObject target(static_cast<int>(std::round(width() * ratio)) * scale,
                                       static_cast<int>(std::round(height() * ratio)) * scale, m_surface->samples());
        m_renderManager->paintScaled(scale);
        frame = target.toImage();
    }
    m_surface->bindFrameTarget();
    m_surface->doneCurrent();
    return frame;
}

void CentralOpenGlWidget::drawFrame() {
    while (!m_glTasks.empty()) {
        // A task may queue more tasks, so take it off the queue before running it.
        std::function<void()> task = std::move(m_glTasks.front());
        m_glTasks.pop_front();
        task();
    }
    const QPoint cursor = pointerPos();
    m_input->frame({cursor.x(), cursor.y()}, m_cursor.hoveredLinkedSubplot);
    m_renderManager->paint();
    reportViewChange();
}

XView CentralOpenGlWidget::xView() const {
    const LinkedSubplot& first = m_renderManager->linkedSubplot(0);
    const Camera& camera = first.camera();
    XView view;
    view.from = camera.xMin();
    view.to = camera.xMax();
    const int n = first.numDatapoints();
    if (n == 0) {
        return view;
    }
    // The datapoints whose columns lie whole in view.
    const double last = n - 1.0;
    view.first = static_cast<int>(std::clamp(std::ceil(view.from + 0.5), 0.0, last));
    view.last = static_cast<int>(std::clamp(std::floor(view.to - 0.5), 0.0, last));
    if (const std::vector<TimePoint>* times = first.xData().times()) {
        view.firstTime = (*times)[static_cast<std::size_t>(view.first)];
        view.lastTime = (*times)[static_cast<std::size_t>(view.last)];
    }
    return view;
}

void CentralOpenGlWidget::followXView(double from, double to) {
    // A coarser cell following a short span shows no fewer datapoints than zooming allows.
    if (to - from < Camera::kMinViewDatapoints) {
        const double middle = (from + to) / 2.0;
        from = middle - Camera::kMinViewDatapoints / 2.0;
        to = middle + Camera::kMinViewDatapoints / 2.0;
    }
    for (const auto& subplot : m_renderManager->linkedSubplots()) {
        subplot->setXView(from, to);
    }
    m_toldView = std::pair{m_renderManager->linkedSubplot(0).camera().xMin(),
                           m_renderManager->linkedSubplot(0).camera().xMax()};
    m_surface->requestFrame();
}

void CentralOpenGlWidget::reportViewChange() {
    if (firstSubplotWithData() != 0) {
        return;
    }
    const XView view = xView();
    const std::pair<double, double> edges{view.from, view.to};
    // The first view is the chart's own, not a change.
    const bool changed = m_toldView && *m_toldView != edges;
    m_toldView = edges;
    if (changed && m_callbacks != nullptr && m_callbacks->viewChange) {
        // After the frame, from the event loop or the capture that drew it: the host may change
        // the chart, which a frame in progress cannot take.
        const bool queued = m_pendingView.has_value();
        m_pendingView = ViewEvent{0, 0, view};
        if (!queued) {
            QTimer::singleShot(0, this, [this] { tellPendingView(); });
        }
    }
}

void CentralOpenGlWidget::tellPendingView() {
    if (!m_pendingView) {
        return;
    }
    const ViewEvent event = *m_pendingView;
    m_pendingView.reset();
    if (m_callbacks != nullptr && m_callbacks->viewChange) {
        m_callbacks->viewChange(*this, event);
    }
}

ChartEvent CentralOpenGlWidget::eventAtCursor() const {
    ChartEvent event;
    event.linkedSubplot = m_cursor.hoveredLinkedSubplot;
    event.index = m_cursor.tickIndex;
    event.value = m_cursor.yValue;
    if (const std::vector<TimePoint>* times = m_renderManager->linkedSubplot(0).xData().times();
        times != nullptr && static_cast<std::size_t>(event.index) < times->size()) {
        event.time = (*times)[static_cast<std::size_t>(event.index)];
    }
    if (event.linkedSubplot == -1) {
        return event;
    }
    const LinkedSubplot& subplot = m_renderManager->linkedSubplot(static_cast<std::size_t>(event.linkedSubplot));
    if (!subplot.hasPlots()) {
        return event;
    }
    for (const PlotReadout& readout : subplot.readouts(m_cursor.xValue, m_cursor.yValue, m_cursor.tickIndex, 0, false)) {
        for (const PopupLine& line : readout.lines) {
            event.values.push_back({readout.name, line.label, line.value});
        }
    }
    return event;
}

void CentralOpenGlWidget::reportCrosshairMove() {
    if (!m_cursor.overBand || !m_cursor.overColumns) {
        return;
    }
    const std::tuple<int, int, double> here{m_cursor.hoveredLinkedSubplot, m_cursor.tickIndex, m_cursor.yValue};
    if (m_toldCrosshair == here) {
        return;
    }
    m_toldCrosshair = here;
    if (m_callbacks != nullptr && m_callbacks->crosshairMove) {
        m_callbacks->crosshairMove(*this, eventAtCursor());
    }
}

void CentralOpenGlWidget::setCodeCrosshair(std::optional<CodeCrosshair> crosshair) {
    m_codeCrosshair = crosshair;
    m_cursorInside = crosshair.has_value();
    m_showCrosshair = m_showValuePopup = crosshair.has_value();
    if (crosshair) {
        placeCursor(codeCrosshairPosition());
    }
    m_surface->requestFrame();
}

QPoint CentralOpenGlWidget::codeCrosshairPosition() const {
    const LinkedSubplot& subplot = m_renderManager->linkedSubplot(static_cast<std::size_t>(m_codeCrosshair->linkedSubplot));
    const Camera& camera = subplot.camera();
    const ViewportLayout layout = m_renderManager->viewport().layout();
    const ViewportRect r = layout.linkedSubplotPlotRect(subplot.band().bottom, subplot.band().height);
    const double across = (m_codeCrosshair->x - camera.xMin()) / camera.getViewWidth();
    const double up = (FrameContext::toAxis(m_codeCrosshair->y, camera.logScale()) - camera.yMin()) /
                      (camera.yMax() - camera.yMin());
    const double ratio = devicePixelRatioF();
    const double x = (r.x + across * r.width) / ratio;
    const double y = (layout.windowHeight - (r.y + up * r.height)) / ratio;
    return {static_cast<int>(std::lround(std::clamp(x, -1e6, 1e6))), static_cast<int>(std::lround(std::clamp(y, -1e6, 1e6)))};
}

void CentralOpenGlWidget::forEachCamera(const std::function<void(Camera&)>& action) {
    for (const auto& subplot : m_renderManager->linkedSubplots()) {
        action(subplot->camera());
    }
}

std::pair<int, double> CentralOpenGlWidget::getYMousePositionInfo(double y) const {
    const double margin = m_renderManager->viewport().yMarginAsProportion();
    const double p = (1.0 - y / height() - margin) / (1.0 - margin);
    const auto& subplots = m_renderManager->linkedSubplots();
    for (std::size_t i = 0; i < subplots.size(); ++i) {
        const BandProportions band = subplots[i]->band();
        if (band.bottom < p && p < band.bottom + band.height) {
            return {static_cast<int>(i), (p - band.bottom) / band.height};
        }
    }
    return {-1, 0.0};
}

int CentralOpenGlWidget::hoveredNow() const { return getYMousePositionInfo(mapFromGlobal(pointerPos()).y()).first; }

QPoint CentralOpenGlWidget::pointerPos() const { return m_remotePointer.value_or(QCursor::pos()); }

void CentralOpenGlWidget::startRepaintsFor(int milliseconds) {
    if (m_repaintTimer->isActive()) {
        return;
    }
    m_repaintTimer->start(16);
    QTimer::singleShot(milliseconds, this, [this] { m_repaintTimer->stop(); });
}

namespace {

int modifiersOf(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? shiftModifier : 0) | (modifiers & Qt::ControlModifier ? controlModifier : 0) |
           (modifiers & Qt::AltModifier ? altModifier : 0);
}

// The keypad's Enter is Return, and Backspace is Delete (laptops lack one): one binding each.
int keyOf(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Enter:
            return Qt::Key_Return;
        case Qt::Key_Backspace:
            return Qt::Key_Delete;
        default:
            return event.key();
    }
}

}  // namespace

void CentralOpenGlWidget::keyPressEvent(QKeyEvent* event) {
    if (!m_input) {
        return;
    }
    const int key = keyOf(*event);
    if (!m_repaintTimer->isActive() && m_input->holdsFrames(key)) {
        m_repaintTimer->start(8);
    }
    if (const std::optional<InputAction> action =
            m_input->keyPressed(key, modifiersOf(event->modifiers()), m_cursor.overYAxisMargin)) {
        act(*action);
    }
    QWidget::keyPressEvent(event);
    m_surface->requestFrame();
}

void CentralOpenGlWidget::act(InputAction action) {
    const int hovered = hoveredNow();
    // Drawn lines are changed by the next frame, at the cursor as it is then.
    const int underCursor = m_cursor.hoveredLinkedSubplot;
    switch (action) {
        case InputAction::showAll:
            forEachCamera([](Camera& camera) {
                camera.resetXAxis();
                camera.resetYAxis();
            });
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
            ++m_popupLeadSteps;
            break;
        case InputAction::fitYAxis:
            if (underCursor != -1) {
                m_renderManager->linkedSubplot(static_cast<std::size_t>(underCursor)).fitYByHand();
            }
            break;
        case InputAction::removeDrawnLine:
            if (underCursor != -1) {
                submitGlTask([this, underCursor] {
                    m_renderManager->linkedSubplot(static_cast<std::size_t>(underCursor))
                        .removeDrawnLineAt(m_cursor.xValue, m_cursor.yValue);
                });
            }
            break;
        case InputAction::priceLine:
            if (underCursor != -1) {
                submitGlTask([this, underCursor] {
                    LinkedSubplot& subplot = m_renderManager->linkedSubplot(static_cast<std::size_t>(underCursor));
                    if (subplot.drawnLineRenderers().size() < LinkedSubplot::kMaxDrawnLines) {
                        subplot.addDrawnLine({DrawnLineKind::price, 0.0, m_cursor.yValue, 0.0, 0.0},
                                             m_drawLineSettings);
                    }
                });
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
    m_input->keyReleased(keyOf(*event));
    if (!m_input->anyKeyHeld()) {
        m_repaintTimer->stop();
    }
    QWidget::keyReleaseEvent(event);
}

void CentralOpenGlWidget::focusOutEvent(QFocusEvent* event) {
    // Releases go to the window that has the focus now: nothing may stay held here.
    if (m_input) {
        for (int key : m_input->heldKeys()) {
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            keyReleaseEvent(&release);
        }
    }
    QWidget::focusOutEvent(event);
}

void CentralOpenGlWidget::wheelEvent(QWheelEvent* event) {
    const QPointF position = event->position();
    const auto [hit, yProportion] = getYMousePositionInfo(position.y());
    const double xProportion = getXMousePositionAsProportion(position.x() * devicePixelRatioF());
    if (hit == -1 || !m_input->wheel(modifiersOf(event->modifiers()), event->angleDelta().y(), hit, xProportion,
                                     yProportion)) {
        event->ignore();
        return;
    }
    m_surface->requestFrame();
    QWidget::wheelEvent(event);
}

namespace {

InputTrigger triggerOf(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return InputTrigger::leftButton;
        case Qt::RightButton:
            return InputTrigger::rightButton;
        default:
            return InputTrigger::none;
    }
}

}  // namespace

void CentralOpenGlWidget::mousePressEvent(QMouseEvent* event) {
    const QPointF position = event->position();
    const auto [hit, yProportion] = getYMousePositionInfo(position.y());
    m_pressLinkedSubplotIdx = hit;
    if (hit == -1 || !m_input) {
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_leftPress = position.toPoint();
    }
    if (event->button() == Qt::LeftButton && m_input->held(InputAction::drawLine)) {
        handleDrawModeClick();
        return;
    }
    const double xProportion = getXMousePositionAsProportion(position.x() * devicePixelRatioF());
    if (!m_input->buttonPressed(triggerOf(event->button()), modifiersOf(event->modifiers()), hit, xProportion,
                                yProportion, besidePlotOnAxisSide(xProportion))) {
        return;
    }
    // The overlays stay hidden while a drag is under way.
    m_showValuePopup = false;
    m_showCrosshair = false;
    QWidget::mousePressEvent(event);
}

void CentralOpenGlWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (m_input) {
        m_input->buttonReleased(triggerOf(event->button()));
    }
    // A click: a left press and release without a drag between, over a plot's columns.
    if (event->button() == Qt::LeftButton && m_leftPress) {
        constexpr int kClickSlack = 3;
        const QPoint moved = event->position().toPoint() - *m_leftPress;
        m_leftPress.reset();
        placeCursor(event->position());
        if (std::max(std::abs(moved.x()), std::abs(moved.y())) <= kClickSlack && m_cursor.overBand &&
            m_cursor.overColumns && m_callbacks != nullptr && m_callbacks->click &&
            !(m_input && m_input->held(InputAction::drawLine))) {
            m_callbacks->click(*this, eventAtCursor());
        }
    }
    m_showValuePopup = true;
    m_showCrosshair = true;
    startRepaintsFor(750);
    QWidget::mouseReleaseEvent(event);
}

void CentralOpenGlWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double-click on a y axis' margin fits that axis as its fit key does.
    const QPointF position = event->position();
    const int hit = getYMousePositionInfo(position.y()).first;
    if (hit != -1 && event->button() == Qt::LeftButton &&
        besidePlotOnAxisSide(getXMousePositionAsProportion(position.x() * devicePixelRatioF()))) {
        m_renderManager->linkedSubplot(static_cast<std::size_t>(hit)).fitYByHand();
        m_surface->requestFrame();
        return;
    }
    // Otherwise it is a press like any other.
    mousePressEvent(event);
}

bool CentralOpenGlWidget::besidePlotOnAxisSide(double xProportion) const {
    return m_renderManager->viewport().layout().axisRight ? xProportion >= 1.0 : xProportion < 0.0;
}

void CentralOpenGlWidget::placeCursor(QPointF position) {
    m_cursor.mousePos = QPoint(static_cast<int>(std::round(position.x())), static_cast<int>(std::round(position.y())));
    m_cursorInside = true;
    refreshCursor();
}

void CentralOpenGlWidget::refreshCursor() {
    if (m_codeCrosshair) {
        m_cursor.mousePos = codeCrosshairPosition();
    }
    const auto [hit, yProportion] = getYMousePositionInfo(m_cursor.mousePos.y());
    m_cursor.hoveredLinkedSubplot = m_cursorInside ? hit : -1;
    m_cursor.yProportion = yProportion;
    m_cursor.xProportion = getXMousePositionAsProportion(m_cursor.mousePos.x() * devicePixelRatioF());
    m_cursor.datapointX = m_cursor.mousePos.x();
    // Over the plot's columns the crosshair shows its vertical line and date, over a band's
    // height its horizontal line and value: over the y axis' margin only the value, over the
    // x axis' margin only the date, nothing read from where the cursor was before.
    const int xReader = firstSubplotWithData();
    m_cursor.overBand = m_cursor.hoveredLinkedSubplot != -1;
    m_cursor.overYAxisMargin = m_cursor.overBand && besidePlotOnAxisSide(m_cursor.xProportion);
    m_cursor.overColumns = m_cursorInside && m_cursor.xProportion >= 0.0 && m_cursor.xProportion < 1.0 &&
                           xReader != -1;
    if (m_cursor.overBand) {
        const LinkedSubplot& subplot = m_renderManager->linkedSubplot(static_cast<std::size_t>(hit));
        m_cursor.valueDecimals = subplot.valueDecimals();
        m_cursor.compactValue = subplot.readsCompactly();
        m_cursor.yValue = subplot.camera().getYValueUnderMouse(m_cursor.yProportion);
    }
    if (xReader != -1 && (m_cursor.overBand || m_cursor.overColumns)) {
        // Linked subplots share their x view: the first one with data reads for every one.
        const Camera& camera = m_renderManager->linkedSubplot(static_cast<std::size_t>(xReader)).camera();
        m_cursor.xValue = camera.getXValueUnderMouse(m_cursor.xProportion);
        m_cursor.xLabel = camera.getXLabelUnderMouse(m_cursor.xProportion);
        m_cursor.tickIndex = camera.tickIndexUnderMouse(m_cursor.xProportion);
        if (m_codeCrosshair) {
            // Where the code (or the linked cell) put it, not where its pixel reads.
            m_cursor.tickIndex = static_cast<int>(m_codeCrosshair->x);
            m_cursor.xValue = m_codeCrosshair->x;
            m_cursor.xLabel = m_renderManager->linkedSubplot(0).xData().getSingleFormattedLabel(m_cursor.tickIndex);
            if (m_cursor.overBand) {
                m_cursor.yValue = m_codeCrosshair->y;
            }
        }
        // The crosshair stands on the datapoint it reads, not between datapoints.
        if (m_cursor.overColumns && camera.getViewWidth() > 0.0) {
            const ViewportLayout layout = m_renderManager->viewport().layout();
            const double margin = layout.widthMargin();
            const double proportion = (m_cursor.tickIndex - camera.xMin()) / camera.getViewWidth();
            const double x = ((layout.axisRight ? 0.0 : margin) + proportion * (layout.windowWidth - margin)) /
                             devicePixelRatioF();
            m_cursor.datapointX = static_cast<int>(std::lround(std::clamp(x, -1e6, 1e6)));
        }
    }
    if (m_codeCrosshair && m_codeCrosshair->linked) {
        // A linked cell's instant: the date alone, no value and no popup here.
        m_cursor.overBand = false;
        m_cursor.overYAxisMargin = false;
        m_cursor.hoveredLinkedSubplot = -1;
    }
}

int CentralOpenGlWidget::firstSubplotWithData() const {
    const auto& subplots = m_renderManager->linkedSubplots();
    for (std::size_t i = 0; i < subplots.size(); ++i) {
        if (subplots[i]->hasPlots()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CentralOpenGlWidget::mouseMoveEvent(QMouseEvent* event) {
    // The user's cursor takes over from the code's crosshair, and the system's pointer from
    // a page's.
    m_codeCrosshair.reset();
    if (event->spontaneous()) {
        m_remotePointer.reset();
    }
    placeCursor(event->position());
    reportCrosshairMove();
    if (m_input && m_input->held(InputAction::drawLine)) {
        // The end follows the cursor over the subplot that is being drawn on, read when
        // the task runs.
        submitGlTask([this] {
            if (m_cursor.hoveredLinkedSubplot != -1) {
                m_renderManager->linkedSubplot(static_cast<std::size_t>(m_cursor.hoveredLinkedSubplot))
                    .mouseMoveLineDrawA(m_cursor.xValue, m_cursor.yValue);
            }
        });
    }
    m_surface->requestFrame();
    QWidget::mouseMoveEvent(event);
}

void CentralOpenGlWidget::enterEvent(QEnterEvent* event) {
    m_codeCrosshair.reset();
    placeCursor(event->position());
    m_showValuePopup = true;
    m_showCrosshair = true;
    QWidget::enterEvent(event);
    m_surface->requestFrame();
}

void CentralOpenGlWidget::leaveEvent(QEvent* event) {
    if (m_callbacks != nullptr && m_callbacks->crosshairLeave && !m_codeCrosshair) {
        m_callbacks->crosshairLeave(*this);
    }
    m_toldCrosshair.reset();
    m_cursorInside = false;
    m_cursor.hoveredLinkedSubplot = -1;
    m_showValuePopup = false;
    m_showCrosshair = false;
    m_surface->requestFrame();
    QWidget::leaveEvent(event);
}

void CentralOpenGlWidget::handleDrawModeClick() {
    const int subplot = m_pressLinkedSubplotIdx;
    if (m_drawLineClickCount == 0) {
        submitGlTask([this, subplot] {
            m_renderManager->linkedSubplot(static_cast<std::size_t>(subplot))
                .startLineDraw(m_cursor.xValue, m_cursor.yValue, m_drawLineSettings);
        });
        m_drawLineClickCount = 1;
    } else {
        submitGlTask([this, subplot] {
            m_renderManager->linkedSubplot(static_cast<std::size_t>(subplot)).endLineDraw();
        });
        m_drawLineClickCount = 0;
    }
}

QString CentralOpenGlWidget::valuePopupText() {
    const int hovered = m_cursor.hoveredLinkedSubplot;
    if (hovered == -1 || !(m_cursor.xProportion >= 0.0 && m_cursor.xProportion < 1.0)) {
        return {};
    }
    const LinkedSubplot& subplot = m_renderManager->linkedSubplot(static_cast<std::size_t>(hovered));
    const auto& plots = subplot.plots().plots();
    if (plots.empty()) {
        return {};
    }
    // The first plot that leads the popup does (or the newest plot); Ctrl+S steps the lead
    // back through the plots.
    const auto count = static_cast<long>(plots.size());
    const auto leader = std::find_if(plots.begin(), plots.end(),
                                     [](const std::unique_ptr<BasePlot>& plot) { return plot->leadsPopup(); });
    const long first = leader != plots.end() ? static_cast<long>(leader - plots.begin()) : count - 1;
    const long lead = ((first - m_popupLeadSteps) % count + count) % count;
    const bool nearOnly = m_hoverValueSettings.options.displayMode != DisplayMode::alwaysShow;
    return CursorOverlay::popupText(subplot.readouts(m_cursor.xValue, m_cursor.yValue, m_cursor.tickIndex,
                                                     static_cast<std::size_t>(lead), nearOnly),
                                    subplot.valueDecimals());
}

QRect CentralOpenGlWidget::hoveredPane() const {
    const LinkedSubplot& subplot = m_renderManager->linkedSubplot(static_cast<std::size_t>(m_cursor.hoveredLinkedSubplot));
    const ViewportLayout layout = m_renderManager->viewport().layout();
    const ViewportRect r = layout.linkedSubplotPlotRect(subplot.band().bottom, subplot.band().height);
    // Device pixels counted from the bottom to logical pixels counted from the top.
    const double ratio = devicePixelRatioF();
    const auto logical = [ratio](double v) { return static_cast<int>(std::lround(v / ratio)); };
    return {logical(r.x), logical(layout.windowHeight - (r.y + r.height)), logical(r.width), logical(r.height)};
}

void CentralOpenGlWidget::paintOverlays(QPainter& painter) {
    // Read afresh each frame: a pan, zoom, reset or new data moves the data under a still cursor.
    refreshCursor();
    const bool popup =
        m_cursorInside && m_showValuePopup && m_hoverValueSettings.options.displayMode != DisplayMode::off;
    const bool crosshair = m_cursorInside && m_showCrosshair && m_crosshairSettings.options.on;
    if (!popup && !crosshair) {
        return;
    }
    if (popup) {
        const QString text = valuePopupText();
        if (!text.isEmpty()) {
            CursorOverlay::paintValuePopup(painter, text, m_cursor.mousePos, m_hoverValueSettings, hoveredPane());
        }
    }
    if (crosshair) {
        const ViewportLayout layout = m_renderManager->viewport().layout();
        if (m_codeCrosshair && m_codeCrosshair->linked && m_cursor.overColumns) {
            // The datapoint of the linked instant, a spacing wide across the plots.
            const Camera& camera = m_renderManager->linkedSubplot(0).camera();
            const double spacing = (layout.windowWidth - layout.widthMargin()) / camera.getViewWidth() / devicePixelRatioF();
            const int width = std::max(static_cast<int>(std::lround(spacing)), 2);
            QColor shade = QColor::fromRgbF(m_crosshairSettings.lineColor.r, m_crosshairSettings.lineColor.g,
                                            m_crosshairSettings.lineColor.b, 0.15f);
            painter.fillRect(QRect(m_cursor.datapointX - width / 2, 0, width, height() - layout.heightMarginSize),
                             shade);
        }
        if (m_cursor.hoveredLinkedSubplot != -1) {
            const LinkedSubplot& hovered = m_renderManager->linkedSubplot(static_cast<std::size_t>(m_cursor.hoveredLinkedSubplot));
            if (hovered.hasPlots()) {
                const int margin = static_cast<int>(std::lround(layout.widthMargin() / devicePixelRatioF()));
                CursorOverlay::paintYScaleMark(painter, hoveredPane(), margin, layout.axisRight,
                                               hovered.yFollowsData(), m_crosshairSettings);
            }
        }
        CursorOverlay::paintCrosshair(painter, m_cursor, m_crosshairSettings, size(), layout.widthMarginSize,
                                      layout.heightMarginSize);
    }
}

}  // namespace kestrel
