#include "widgets/CentralOpenGlWidget.h"

#include "config/Configs.h"

#include <QCursor>
#include <QOpenGLVersionFunctionsFactory>

#include <cmath>

CentralOpenGlWidget::CentralOpenGlWidget(QWidget* parent, Configs& configs)
    : QOpenGLWidget(parent),
      m_configs(configs),
      m_crosshairSettings(configs.crosshairSettings),
      m_hoverValueSettings(configs.hoverValueSettings),
      m_drawLineSettings(configs.drawLineSettings),
      m_repaintTimer(new QTimer(this)) {
    for (int key : {Qt::Key_W, Qt::Key_A, Qt::Key_S, Qt::Key_D, Qt::Key_Q, Qt::Key_E, Qt::Key_Z, Qt::Key_C,
                    Qt::Key_M, Qt::Key_Shift}) {
        m_keysPressed[key] = false;
    }
    m_keysPressed.max_load_factor(1.0f);
    m_navigationKeys = {Qt::Key_Q, Qt::Key_W, Qt::Key_E, Qt::Key_A, Qt::Key_S,
                        Qt::Key_D, Qt::Key_Z, Qt::Key_X, Qt::Key_C};
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MouseTracking);
    connect(m_repaintTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

CentralOpenGlWidget::~CentralOpenGlWidget() {
    // The renderers free their GL names, so the context must be current while they go.
    makeCurrent();
    m_glTasks.clear();
    m_renderManager.reset();
    doneCurrent();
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

bool CentralOpenGlWidget::anyButtonPressed() const {
    for (const auto& [key, held] : m_keysPressed) {
        if (held) {
            return true;
        }
    }
    return false;
}

double CentralOpenGlWidget::getXMousePositionAsProportion(double x) const {
    const ViewportLayout layout = m_renderManager->viewport().layout();
    const double margin = layout.widthMargin();
    const double leftMargin = layout.axisRight ? 0.0 : margin;
    return (x - leftMargin) / (layout.windowWidth - margin);
}

void CentralOpenGlWidget::initializeGL() {
    m_gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(context());
    m_gl->initializeOpenGLFunctions();
    m_renderManager = std::make_unique<RenderManager>(*this, m_configs, *m_gl);
    m_repaintTimer->start(16);
    QTimer::singleShot(500, this, [this] { m_repaintTimer->stop(); });
}

void CentralOpenGlWidget::resizeGL(int w, int h) {
    const double ratio = devicePixelRatioF();
    const int width = static_cast<int>(std::round(w * ratio));
    const int height = static_cast<int>(std::round(h * ratio));
    m_renderManager->updateWindowSize(width, height);
    m_gl->glViewport(0, 0, width, height);
}

void CentralOpenGlWidget::paintGL() {
    while (!m_glTasks.empty()) {
        // A task may queue more tasks, so take it off the queue before running it.
        std::function<void()> task = std::move(m_glTasks.front());
        m_glTasks.pop_front();
        task();
    }
    applyDrag();
    applyHeldKeys();
    m_renderManager->paint();
}

void CentralOpenGlWidget::applyDrag() {
    if (!m_leftButtonDown && !m_rightButtonDown) {
        return;
    }
    const QPoint cursor = QCursor::pos();
    if (!m_lastCursorPos) {
        m_lastCursorPos = cursor;
    }
    double dx = cursor.x() - m_lastCursorPos->x();
    double dy = cursor.y() - m_lastCursorPos->y();
    m_lastCursorPos = cursor;

    for (int i = 0; i < static_cast<int>(m_renderManager->numLinkedSubplots()); ++i) {
        const bool affectY = m_configs.linkYAxes || i == m_pressLinkedSubplotIdx;
        Camera& camera = m_renderManager->linkedSubplot(static_cast<std::size_t>(i)).camera();
        if (m_leftButtonDown) {
            camera.leftMouseMove(dx, dy, affectY);
        } else {
            const double length = std::sqrt(dx * dx + dy * dy);
            if (length > kMaxRightDragPerFrame) {
                dx *= kMaxRightDragPerFrame / length;
                dy *= kMaxRightDragPerFrame / length;
            }
            camera.rightMouseMove(dx, dy, affectY);
        }
    }
}

void CentralOpenGlWidget::applyHeldKeys() {
    const auto held = [this](std::initializer_list<int> keys) {
        for (int key : keys) {
            if (m_keysPressed.at(key)) {
                return true;
            }
        }
        return false;
    };
    if (held({Qt::Key_W, Qt::Key_S, Qt::Key_Q, Qt::Key_E}) && m_hoveredLinkedSubplotIdx != -1) {
        m_renderManager->linkedSubplot(static_cast<std::size_t>(m_hoveredLinkedSubplotIdx))
            .camera()
            .processKeyboardPressY(m_keysPressed);
    }
    if (held({Qt::Key_A, Qt::Key_D, Qt::Key_Z, Qt::Key_C})) {
        for (const auto& subplot : m_renderManager->linkedSubplots()) {
            subplot->camera().processKeyboardPressX(m_keysPressed);
        }
    }
}
