// Owns one GL texture name.
#pragma once

#include <QOpenGLFunctions_3_3_Core>

class Texture {
public:
    explicit Texture(QOpenGLFunctions_3_3_Core& gl) : m_gl(gl) {}
    ~Texture() {
        if (m_texture != 0) {
            m_gl.glDeleteTextures(1, &m_texture);
        }
    }
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Generates the name on first use and binds it to GL_TEXTURE_2D.
    void bind() {
        if (m_texture == 0) {
            m_gl.glGenTextures(1, &m_texture);
        }
        m_gl.glBindTexture(GL_TEXTURE_2D, m_texture);
    }
    unsigned int name() const { return m_texture; }

private:
    QOpenGLFunctions_3_3_Core& m_gl;
    unsigned int m_texture = 0;
};
