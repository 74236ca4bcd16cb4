// The one owner of a GL name: move-only, empty (name 0) after a move, and deleted with
// the function `Delete` when it goes. The context that made the name must be current then.
#pragma once

#include <epoxy/gl.h>

#include <utility>

namespace kestrel {

template <void (*Delete)(unsigned int)>
class GlObject {
public:
    explicit GlObject(unsigned int name) : m_name(name) {}
    ~GlObject() { reset(); }
    GlObject(GlObject&& other) noexcept : m_name(std::exchange(other.m_name, 0u)) {}
    GlObject& operator=(GlObject&& other) noexcept {
        if (this != &other) {
            reset();
            m_name = std::exchange(other.m_name, 0u);
        }
        return *this;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;

    unsigned int name() const { return m_name; }

private:
    void reset() {
        if (m_name != 0) {
            Delete(m_name);
            m_name = 0;
        }
    }
    unsigned int m_name;
};

}  // namespace kestrel
