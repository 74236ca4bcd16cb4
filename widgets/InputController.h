// The keys, buttons and wheel of one chart cell turned into camera steps through the binding
// table: the keys held, the drag under way and where it began. Cameras know steps (pan by a
// share of the view, zoom by a factor about a value); the gestures are made here.
#pragma once

#include "config/InputBindings.h"

#include <QtCore/qnamespace.h>

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class QKeyEvent;

namespace kestrel {

class Camera;
class RenderManager;

class InputController {
public:
    InputController(RenderManager& cell, const InputBindings& bindings);

    // Qt's events in the binding table's terms. The keypad's Enter is Return, and Backspace
    // is Delete (laptops lack one): one binding each.
    static int modifiersOf(Qt::KeyboardModifiers modifiers);
    static int keyOf(const QKeyEvent& event);
    static InputTrigger triggerOf(Qt::MouseButton button);

    // A key went down: held actions act from the next frame; the once-per-press action it
    // sets off, if any, is returned for the widget to carry out. Over a y axis' margin a key
    // bound to that margin's action acts there only: it does not also move the view.
    std::optional<InputAction> keyPressed(int key, int modifiers, bool overYAxisMargin);
    void keyReleased(int key);
    // The keys down now, for releasing them when the focus leaves.
    std::vector<int> heldKeys() const;
    bool anyKeyHeld() const { return !heldKeys().empty(); }
    // The key bound to `action` is down.
    bool held(InputAction action) const;
    // `key` moves the view while held: frames are needed.
    bool holdsFrames(int key) const { return m_bindings.holdsFrames(key); }

    // A button went down over linked subplot `subplot` at proportions of the plot's width
    // and the band's height (over its y axis' margin, or not); true when a drag begins (pan,
    // zoom or a stretch of that subplot's y scale, as bound).
    bool buttonPressed(InputTrigger button, int modifiers, int subplot, double xProportion, double yProportion,
                       bool overYAxisMargin);
    void buttonReleased(InputTrigger button);
    bool dragging() const { return m_drag != Drag::none; }
    // A wheel turn of `delta` (eighths of a degree) over linked subplot `subplot`; false
    // when the wheel with these modifiers is bound to nothing.
    bool wheel(int modifiers, double delta, int subplot, double xProportion, double yProportion);

    // One frame: the drag follows the global cursor to `cursor`, held keys step the cameras
    // (y keys the camera of linked subplot `hovered`, -1 for none).
    void frame(std::pair<int, int> cursor, int hovered);

    // Where a zoom drag began, in one camera's view.
    struct ZoomAnchor {
        double xProportion = 0.0;
        double xValue = 0.0;
        double yValue = 0.0;
    };
    // The gestures, on one camera: a drag of (dx, dy) pixels over a plot `plotWidth` pixels
    // wide pans against the cursor, or zooms about the anchor (at most 50 pixels a frame).
    static void dragPan(Camera& camera, double dx, double dy, double plotWidth, bool affectY);
    static void dragZoom(Camera& camera, const ZoomAnchor& anchor, double dx, double dy, bool affectY);
    static ZoomAnchor anchorAt(const Camera& camera, double xProportion, double yProportion);
    // A wheel turn zooms x about the cursor, or y.
    static void wheelZoomX(Camera& camera, double delta, double xProportion);
    static void wheelZoomY(Camera& camera, double delta, double yProportion);

    static constexpr double kMaxZoomDragPerFrame = 50.0;

private:
    enum class Drag { none, pan, zoom, scaleY };
    std::vector<Camera*> cameras() const;
    void setZoomAtEdge(bool on);

    RenderManager& m_cell;
    const InputBindings& m_bindings;
    std::unordered_map<int, bool> m_keysDown;
    Drag m_drag = Drag::none;
    InputTrigger m_dragButton = InputTrigger::none;
    int m_dragSubplot = -1;
    std::optional<std::pair<int, int>> m_lastCursor;
    std::vector<ZoomAnchor> m_anchors;  // one per linked subplot, for a zoom drag
    // Zooms keep to the data's edge while the zoom-at-edge key is down, and to the end of a
    // zoom drag begun with it.
    bool m_edgeUntilDragEnds = false;
};

}  // namespace kestrel
