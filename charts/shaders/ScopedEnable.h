// Switches a GL capability on for the life of the scope and off again when it ends.
#pragma once

#include <QOpenGLFunctions_3_3_Core>

class ScopedEnable {
public:
    ScopedEnable(QOpenGLFunctions_3_3_Core& gl, unsigned int capability) : m_gl(gl), m_capability(capability) {
        m_gl.glEnable(m_capability);
    }
    ~ScopedEnable() { m_gl.glDisable(m_capability); }
    ScopedEnable(const ScopedEnable&) = delete;
    ScopedEnable& operator=(const ScopedEnable&) = delete;

private:
    QOpenGLFunctions_3_3_Core& m_gl;
    unsigned int m_capability;
};
