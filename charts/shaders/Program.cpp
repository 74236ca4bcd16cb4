#include "charts/shaders/Program.h"

#include "charts/shaders/Shader.h"

#include <glm/gtc/type_ptr.hpp>

#include <iostream>
#include <optional>

Program::Program(QOpenGLFunctions_3_3_Core& gl, const std::string& vertexFile, const std::string& fragmentFile,
                 const std::string& geometryFile)
    : m_program(gl, gl.glCreateProgram()) {
    {
        // The stages go when linked; GL keeps them until the program is deleted.
        const Shader vertex(gl, GL_VERTEX_SHADER, vertexFile);
        const Shader fragment(gl, GL_FRAGMENT_SHADER, fragmentFile);
        std::optional<Shader> geometry;
        if (!geometryFile.empty()) {
            geometry.emplace(gl, GL_GEOMETRY_SHADER, geometryFile);
        }
        gl.glAttachShader(name(), vertex.name());
        gl.glAttachShader(name(), fragment.name());
        if (geometry) {
            gl.glAttachShader(name(), geometry->name());
        }
        gl.glLinkProgram(name());
    }
    int status = 0;
    gl.glGetProgramiv(name(), GL_LINK_STATUS, &status);
    if (status != 0) {
        bind();
        return;
    }
    char log[512] = {};
    gl.glGetProgramInfoLog(name(), sizeof(log), nullptr, log);
    std::cout << "ERROR IN PROGRAM LINKING: " << log << std::endl;
}

void Program::set(int location, const glm::vec4& value) const {
    gl().glUniform4f(location, value.x, value.y, value.z, value.w);
}

void Program::set(int location, const glm::mat4& value) const {
    gl().glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}
