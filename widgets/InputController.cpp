#include "widgets/InputController.h"

#include "scene/Camera.h"
#include "scene/RenderManager.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace kestrel {

int InputController::modifiersOf(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? shiftModifier : 0) | (modifiers & Qt::ControlModifier ? controlModifier : 0) |
           (modifiers & Qt::AltModifier ? altModifier : 0);
}

int InputController::keyOf(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Enter:
            return Qt::Key_Return;
        case Qt::Key_Backspace:
            return Qt::Key_Delete;
        default:
            return event.key();
    }
}

InputTrigger InputController::triggerOf(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return InputTrigger::leftButton;
        case Qt::RightButton:
            return InputTrigger::rightButton;
        default:
            return InputTrigger::none;
    }
}

InputController::InputController(RenderManager& cell, const InputBindings& bindings)
    : m_cell(cell), m_bindings(bindings) {}

std::vector<Camera*> InputController::cameras() const {
    std::vector<Camera*> all;
    for (const auto& subplot : m_cell.linkedSubplots()) {
        all.push_back(&subplot->camera());
    }
    return all;
}

void InputController::setZoomAtEdge(bool on) {
    for (Camera* camera : cameras()) {
        camera->setZoomAtEdge(on);
    }
}

std::optional<InputAction> InputController::keyPressed(int key, int modifiers, bool overYAxisMargin) {
    const std::optional<InputAction> action = m_bindings.pressed(key, modifiers, overYAxisMargin);
    if (action && InputBindings::actsOnYAxisMargin(*action)) {
        return action;
    }
    m_keysDown[key] = true;
    if (m_bindings.isKeyOf(InputAction::zoomAtEdge, key)) {
        setZoomAtEdge(true);
    }
    return action;
}

void InputController::keyReleased(int key) {
    m_keysDown[key] = false;
    if (m_bindings.isKeyOf(InputAction::zoomAtEdge, key)) {
        if (m_drag == Drag::zoom) {
            m_edgeUntilDragEnds = true;
        } else {
            setZoomAtEdge(false);
        }
    }
}

std::vector<int> InputController::heldKeys() const {
    std::vector<int> keys;
    for (const auto& [key, down] : m_keysDown) {
        if (down) {
            keys.push_back(key);
        }
    }
    return keys;
}

bool InputController::held(InputAction action) const {
    const InputBinding& binding = m_bindings.binding(action);
    if (binding.trigger != InputTrigger::key) {
        return false;
    }
    const auto it = m_keysDown.find(binding.key);
    return it != m_keysDown.end() && it->second;
}

bool InputController::buttonPressed(InputTrigger button, int modifiers, int subplot, double xProportion,
                                    double yProportion, bool overYAxisMargin) {
    const std::optional<InputAction> action = m_bindings.mouse(button, modifiers, overYAxisMargin);
    if (action == InputAction::dragScaleY) {
        m_drag = Drag::scaleY;
    } else if (action == InputAction::dragZoom) {
        m_drag = Drag::zoom;
        m_anchors.clear();
        for (const Camera* camera : cameras()) {
            m_anchors.push_back(anchorAt(*camera, xProportion, yProportion));
        }
    } else if (action == InputAction::dragPan) {
        m_drag = Drag::pan;
    } else {
        return false;
    }
    m_dragButton = button;
    m_dragSubplot = subplot;
    m_lastCursor.reset();
    return true;
}

void InputController::buttonReleased(InputTrigger button) {
    if (m_drag == Drag::none || button != m_dragButton) {
        return;
    }
    if (m_drag == Drag::zoom && m_edgeUntilDragEnds) {
        m_edgeUntilDragEnds = false;
        if (!held(InputAction::zoomAtEdge)) {
            setZoomAtEdge(false);
        }
    }
    m_drag = Drag::none;
    m_dragButton = InputTrigger::none;
    m_lastCursor.reset();
}

bool InputController::wheel(int modifiers, double delta, int subplot, double xProportion, double yProportion) {
    const std::optional<InputAction> action = m_bindings.mouse(InputTrigger::wheel, modifiers);
    if (action == InputAction::wheelZoomY) {
        wheelZoomY(m_cell.linkedSubplot(static_cast<std::size_t>(subplot)).camera(), delta, yProportion);
    } else if (action == InputAction::wheelZoomX) {
        for (Camera* camera : cameras()) {
            wheelZoomX(*camera, delta, xProportion);
        }
    } else {
        return false;
    }
    return true;
}

void InputController::frame(std::pair<int, int> cursor, int hovered) {
    if (m_drag != Drag::none) {
        if (!m_lastCursor) {
            m_lastCursor = cursor;
        }
        const double dx = cursor.first - m_lastCursor->first;
        const double dy = cursor.second - m_lastCursor->second;
        m_lastCursor = cursor;
        const ViewportLayout layout = m_cell.viewport().layout();
        const double plotWidth = layout.windowWidth - layout.widthMarginSize;
        if (m_drag == Drag::scaleY) {
            // Up stretches the scale about the view's middle, down squeezes it.
            LinkedSubplot& subplot = m_cell.linkedSubplot(static_cast<std::size_t>(m_dragSubplot));
            subplot.stretchYByHand(1.0 - std::clamp(dy, -kMaxZoomDragPerFrame, kMaxZoomDragPerFrame) *
                                             subplot.camera().speeds().mouseZoomSpeed);
        } else {
            const std::vector<Camera*> all = cameras();
            for (std::size_t i = 0; i < all.size(); ++i) {
                const bool affectY = m_cell.view().linkYAxes || static_cast<int>(i) == m_dragSubplot;
                if (m_drag == Drag::pan) {
                    dragPan(*all[i], dx, dy, plotWidth, affectY);
                } else if (i < m_anchors.size()) {
                    dragZoom(*all[i], m_anchors[i], dx, dy, affectY);
                }
            }
        }
    }
    // +1, -1 or 0 (neither or both held).
    const auto direction = [this](InputAction more, InputAction less) { return int(held(more)) - int(held(less)); };
    const int panY = direction(InputAction::panUp, InputAction::panDown);
    const int zoomY = direction(InputAction::zoomInY, InputAction::zoomOutY);
    if ((panY != 0 || zoomY != 0) && hovered != -1) {
        m_cell.linkedSubplot(static_cast<std::size_t>(hovered)).camera().keyStepY(panY, zoomY);
    }
    const int panX = direction(InputAction::panRight, InputAction::panLeft);
    const int zoomX = direction(InputAction::zoomInX, InputAction::zoomOutX);
    if (panX != 0 || zoomX != 0) {
        for (Camera* camera : cameras()) {
            camera->keyStepX(panX, zoomX);
        }
    }
}

void InputController::dragPan(Camera& camera, double dx, double dy, double plotWidth, bool affectY) {
    const double speed = camera.speeds().mousePanSpeed;
    camera.panX(-speed * dx / plotWidth);
    if (affectY) {
        camera.panY(speed * dy * camera.getAspectRatio() / plotWidth, false);
    }
}

void InputController::dragZoom(Camera& camera, const ZoomAnchor& anchor, double dx, double dy, bool affectY) {
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length > kMaxZoomDragPerFrame) {
        dx *= kMaxZoomDragPerFrame / length;
        dy *= kMaxZoomDragPerFrame / length;
    }
    const double speed = camera.speeds().mouseZoomSpeed;
    camera.zoomX(1.0 + dx * speed, anchor.xValue, anchor.xProportion);
    if (affectY) {
        camera.zoomY(1.0 - dy * speed, anchor.yValue);
    }
}

InputController::ZoomAnchor InputController::anchorAt(const Camera& camera, double xProportion, double yProportion) {
    return {xProportion, camera.getXValueUnderMouse(xProportion), camera.yAt(yProportion)};
}

void InputController::wheelZoomX(Camera& camera, double delta, double xProportion) {
    camera.zoomX(1.0 + delta * camera.speeds().wheelSpeed, camera.getXValueUnderMouse(xProportion), xProportion);
}

void InputController::wheelZoomY(Camera& camera, double delta, double yProportion) {
    camera.zoomY(1.0 + delta * camera.speeds().wheelSpeed, camera.yAt(yProportion));
}

}  // namespace kestrel
