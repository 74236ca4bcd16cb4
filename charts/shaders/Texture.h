// Owns one GL 2D texture name, made when constructed (context current).
#pragma once

#include "charts/shaders/GlObject.h"

namespace kestrel {

class Texture {
public:
    Texture() : m_texture(generate()) {}

    // Binds it to GL_TEXTURE_2D of the active texture unit.
    void bind() const { glBindTexture(GL_TEXTURE_2D, m_texture.name()); }
    unsigned int name() const { return m_texture.name(); }

private:
    static void destroy(unsigned int name) { glDeleteTextures(1, &name); }
    static unsigned int generate() {
        unsigned int name = 0;
        glGenTextures(1, &name);
        return name;
    }

    GlObject<destroy> m_texture;
};

}  // namespace kestrel
