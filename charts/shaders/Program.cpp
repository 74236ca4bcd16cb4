#include "charts/shaders/Program.h"

#include "charts/shaders/Shader.h"

#include <glm/gtc/type_ptr.hpp>

#include <iostream>

Program::Program(std::string vertexFile, std::string fragmentFile, QOpenGLFunctions_3_3_Core& gl)
    : Program(std::move(vertexFile), std::move(fragmentFile), std::string(), gl) {}

Program::Program(std::string vertexFile, std::string fragmentFile, std::string geometryFile,
                 QOpenGLFunctions_3_3_Core& gl)
    : m_vertexFile(std::move(vertexFile)),
      m_fragmentFile(std::move(fragmentFile)),
      m_geometryFile(std::move(geometryFile)),
      m_gl(gl) {}

Program::~Program() { teardownProgram(); }

void Program::setupAndBindProgram() {
    Shader vertex(GL_VERTEX_SHADER, m_vertexFile, m_gl);
    Shader fragment(GL_FRAGMENT_SHADER, m_fragmentFile, m_gl);
    vertex.compileShader();
    fragment.compileShader();

    m_program = m_gl.glCreateProgram();
    m_gl.glAttachShader(m_program, vertex.name());
    m_gl.glAttachShader(m_program, fragment.name());
    if (!m_geometryFile.empty()) {
        Shader geometry(GL_GEOMETRY_SHADER, m_geometryFile, m_gl);
        geometry.compileShader();
        m_gl.glAttachShader(m_program, geometry.name());
        m_gl.glLinkProgram(m_program);
        geometry.deleteShader();
    } else {
        m_gl.glLinkProgram(m_program);
    }
    vertex.deleteShader();
    fragment.deleteShader();

    int status = 0;
    m_gl.glGetProgramiv(m_program, GL_LINK_STATUS, &status);
    if (status != 0) {
        m_gl.glUseProgram(m_program);
        return;
    }
    char log[512] = {};
    m_gl.glGetProgramInfoLog(m_program, sizeof(log), nullptr, log);
    std::cout << "ERROR IN PROGRAM LINKING: " << log << std::endl;
}

void Program::bind() { m_gl.glUseProgram(m_program); }

void Program::unBind() { m_gl.glUseProgram(0); }

void Program::teardownProgram() {
    if (m_program != 0) {
        m_gl.glDeleteProgram(m_program);
        m_program = 0;
    }
}

int Program::location(const std::string& name) { return m_gl.glGetUniformLocation(m_program, name.c_str()); }

void Program::setUniform1i(const std::string& name, int value) { m_gl.glUniform1i(location(name), value); }

void Program::setUniform1f(const std::string& name, float value) { m_gl.glUniform1f(location(name), value); }

void Program::setUniform3f(const std::string& name, glm::vec3 value) {
    m_gl.glUniform3f(location(name), value.x, value.y, value.z);
}

void Program::setUniform4f(const std::string& name, glm::vec4 value) {
    m_gl.glUniform4f(location(name), value.x, value.y, value.z, value.w);
}

void Program::setUniformMatrix4fc(const std::string& name, glm::mat4 value) {
    m_gl.glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(value));
}
