/*
 * Builds a GL program from its stage files and provides the uniform setters that do not fit on a
 * line. A stage that fails to compile throws from Shader, and a failed link throws here with GL's
 * log; in both cases m_program deletes the name.
 */
#include "charts/shaders/Program.h"

#include "charts/shaders/Shader.h"

#include <glm/gtc/type_ptr.hpp>

#include <optional>
#include <stdexcept>
#include <string>

namespace kestrel {

Program::Program(const std::string& vertexFile, const std::string& fragmentFile,
                 const std::string& geometryFile)
    : m_program(glCreateProgram()) {
    {
        // The stages go when linked; GL keeps them until the program is deleted.
        const Shader vertex(GL_VERTEX_SHADER, vertexFile);
        const Shader fragment(GL_FRAGMENT_SHADER, fragmentFile);
        std::optional<Shader> geometry;
        if (!geometryFile.empty()) {
            geometry.emplace(GL_GEOMETRY_SHADER, geometryFile);
        }
        glAttachShader(name(), vertex.name());
        glAttachShader(name(), fragment.name());
        if (geometry) {
            glAttachShader(name(), geometry->name());
        }
        glLinkProgram(name());
    }
    int status = 0;
    glGetProgramiv(name(), GL_LINK_STATUS, &status);
    if (status != 0) {
        // Derived constructors set sampler units right after this one returns, and glUniform calls
        // act on the current program.
        bind();
        return;
    }
    // A longer log is cut to 511 characters and its terminator.
    char log[512] = {};
    glGetProgramInfoLog(name(), sizeof(log), nullptr, log);
    throw std::runtime_error(std::string("A shader program failed to link: ") + log);
}

void Program::set(int location, const glm::vec4& value) const {
    glUniform4f(location, value.x, value.y, value.z, value.w);
}

void Program::set(int location, const glm::mat4& value) const {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace kestrel
