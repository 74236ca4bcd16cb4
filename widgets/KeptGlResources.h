// What the charts of a share group share (programs, marker images, glyph atlases) outlives
// its last cell, kept for the next chart of the application: one made after all were closed
// compiles and uploads nothing again. Freed by whoever ends the application, on its thread,
// before it ends.
#pragma once

#include "charts/shaders/ContextResources.h"

#include <functional>
#include <memory>

namespace kestrel {

class KeptGlResources {
public:
    // Makes a context of the group current for as long as what it returns is held (and
    // keeps alive what that needs, an off-screen context say); null when it cannot.
    using GroupCurrent = std::function<std::shared_ptr<void>()>;

    // Keeps `resources` of the group named `group`; on the GUI thread.
    static void keep(const void* group, std::shared_ptr<ContextResources> resources, GroupCurrent current);
    // Frees everything kept, a context of each group current; on the GUI thread, while the
    // application still lives.
    static void release();
};

}  // namespace kestrel
