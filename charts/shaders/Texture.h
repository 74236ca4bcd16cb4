// Owns one GL 2D texture name, made when constructed (context current).
#pragma once

#include "charts/shaders/GlObject.h"

class Texture {
public:
    explicit Texture(QOpenGLFunctions_3_3_Core& gl) : m_texture(gl, generate(gl)) {}

    // Binds it to GL_TEXTURE_2D of the active texture unit.
    void bind() const { m_texture.gl().glBindTexture(GL_TEXTURE_2D, m_texture.name()); }
    unsigned int name() const { return m_texture.name(); }

private:
    static void destroy(QOpenGLFunctions_3_3_Core& gl, unsigned int name) { gl.glDeleteTextures(1, &name); }
    static unsigned int generate(QOpenGLFunctions_3_3_Core& gl) {
        unsigned int name = 0;
        gl.glGenTextures(1, &name);
        return name;
    }

    GlObject<destroy> m_texture;
};
