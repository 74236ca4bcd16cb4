// What the camera needs to know of the widget: its current pixel layout.
#pragma once

#include "scene/ViewportLayout.h"

namespace kestrel {

class ViewportGeometry {
public:
    virtual ViewportLayout layout() const = 0;

protected:
    ~ViewportGeometry() = default;
};

}  // namespace kestrel
