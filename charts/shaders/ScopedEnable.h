// Switches a GL capability on for the life of the scope and off again when it ends.
#pragma once

#include <epoxy/gl.h>

namespace kestrel {

class ScopedEnable {
public:
    explicit ScopedEnable(unsigned int capability) : m_capability(capability) { glEnable(m_capability); }
    ~ScopedEnable() { glDisable(m_capability); }
    ScopedEnable(const ScopedEnable&) = delete;
    ScopedEnable& operator=(const ScopedEnable&) = delete;

private:
    unsigned int m_capability;
};

}  // namespace kestrel
