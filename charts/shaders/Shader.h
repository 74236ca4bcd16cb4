// One compiled shader stage, read from the compiled-in resource collection.
#pragma once

#include "charts/shaders/GlObject.h"

#include <string>

namespace kestrel {

class Shader {
public:
    // Compiles the stage. Throws std::runtime_error naming the shader for a missing
    // resource or a compile error (either is a broken build).
    Shader(unsigned int type, const std::string& fileName);

    unsigned int name() const { return m_shader.name(); }

private:
    static void destroy(unsigned int name) { glDeleteShader(name); }

    GlObject<destroy> m_shader;
};

}  // namespace kestrel
