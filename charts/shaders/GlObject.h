// The one owner of a GL name: move-only, empty (name 0) after a move, and deleted with
// the function `Delete` when it goes. The context that made the name must be current then.
#pragma once

#include <QOpenGLFunctions_3_3_Core>

#include <utility>

template <void (*Delete)(QOpenGLFunctions_3_3_Core&, unsigned int)>
class GlObject {
public:
    GlObject(QOpenGLFunctions_3_3_Core& gl, unsigned int name) : m_gl(&gl), m_name(name) {}
    ~GlObject() { reset(); }
    GlObject(GlObject&& other) noexcept : m_gl(other.m_gl), m_name(std::exchange(other.m_name, 0u)) {}
    GlObject& operator=(GlObject&& other) noexcept {
        if (this != &other) {
            reset();
            m_gl = other.m_gl;
            m_name = std::exchange(other.m_name, 0u);
        }
        return *this;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;

    unsigned int name() const { return m_name; }
    QOpenGLFunctions_3_3_Core& gl() const { return *m_gl; }

private:
    void reset() {
        if (m_name != 0) {
            Delete(*m_gl, m_name);
            m_name = 0;
        }
    }

    QOpenGLFunctions_3_3_Core* m_gl;
    unsigned int m_name;
};
