// Lines the user draws on a chart cell by hand: with the draw key held a click starts a line
// and the next ends it, its end following the cursor between; a key puts a price line at the
// cursor's value, another removes the line under the cursor. Each change is GL work for the
// next frame, made at the cursor as it is then.
#pragma once

#include "config/BackendSettings.h"

#include <functional>

namespace kestrel {

class CursorReadout;
class RenderManager;

class LineDrawingGesture {
public:
    // `submit` queues GL work for the next frame.
    using Submit = std::function<void(std::function<void()>)>;
    LineDrawingGesture(Submit submit, const CursorReadout& cursor, BackendDrawLineSettings settings);
    void attach(RenderManager& scene) { m_scene = &scene; }

    // The style of the lines drawn from now on.
    void setSettings(BackendDrawLineSettings settings) { m_settings = std::move(settings); }
    const BackendDrawLineSettings& settings() const { return m_settings; }

    // A click with the draw key held over linked subplot `subplot`: starts or ends a line.
    void click(int subplot);
    // The cursor moved with the draw key held: the end being drawn follows it.
    void follow();
    // While there is room for one more drawn line.
    void addPriceLine(int subplot);
    void removeLineAtCursor(int subplot);

private:
    Submit m_submit;
    const CursorReadout& m_cursor;
    BackendDrawLineSettings m_settings;
    RenderManager* m_scene = nullptr;
    bool m_started = false;
};

}  // namespace kestrel
