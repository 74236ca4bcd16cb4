// Where a cell's frames are drawn and the context they are drawn with: a window's OpenGL
// widget, or an off-screen context where there is no window system.
#pragma once

#include <QImage>

#include <functional>
#include <memory>

class QPainter;

namespace kestrel {

class GlSurface {
public:
    // What the cell draws. Each runs with the surface's context current.
    struct Hooks {
        std::function<void()> initialize;         // once, before anything else
        std::function<void(int, int)> resize;     // the frame's size in device pixels
        std::function<void()> draw;               // the GL frame, into the bound target
        std::function<void(QPainter&)> overlays;  // painted over the frame
    };

    virtual ~GlSurface() = default;

    // Makes the context current, setting it up first when that has not happened yet.
    virtual void makeCurrent() = 0;
    virtual void doneCurrent() = 0;
    virtual bool isCurrent() const = 0;
    // Draws a frame now and returns it as shown, overlays included: 32-bit premultiplied
    // ARGB, rows top to bottom.
    virtual QImage grabFrame() = 0;
    // Binds the target frames are drawn into (after drawing into another one).
    virtual void bindFrameTarget() = 0;
    // Asks for a frame soon; a surface nobody sees draws only when grabbed.
    virtual void requestFrame() = 0;
    // Samples per pixel of its frames, for off-screen targets that should match them.
    virtual int samples() const = 0;
    // What names the objects its context shares with other contexts (programs, textures,
    // buffers); with its context current.
    virtual const void* shareGroup() const = 0;
    // What makes a context of its share group current once this surface is gone, for as long
    // as what it returns is held; empty when the group ends with its surfaces.
    virtual std::function<std::shared_ptr<void>()> groupCurrentLater() const = 0;
};

}  // namespace kestrel
