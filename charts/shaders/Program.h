// A linked GL program of a vertex, a fragment and an optional geometry stage.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <QOpenGLFunctions_3_3_Core>

#include <string>

class Program {
public:
    Program(std::string vertexFile, std::string fragmentFile, QOpenGLFunctions_3_3_Core& gl);
    Program(std::string vertexFile, std::string fragmentFile, std::string geometryFile,
            QOpenGLFunctions_3_3_Core& gl);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Compiles and links the stages and leaves the program bound when linking succeeds.
    void setupAndBindProgram();
    void bind();
    void unBind();
    void teardownProgram();
    unsigned int name() const { return m_program; }

    void setUniform1i(const std::string& name, int value);
    void setUniform1f(const std::string& name, float value);
    void setUniform3f(const std::string& name, glm::vec3 value);
    void setUniform4f(const std::string& name, glm::vec4 value);
    void setUniformMatrix4fc(const std::string& name, glm::mat4 value);

private:
    int location(const std::string& name);

    unsigned int m_program = 0;
    std::string m_vertexFile;
    std::string m_fragmentFile;
    std::string m_geometryFile;
    QOpenGLFunctions_3_3_Core& m_gl;
};
