// One compiled shader stage, read from the compiled-in resource collection.
#pragma once

#include <QOpenGLFunctions_3_3_Core>

#include <string>

class Shader {
public:
    Shader(unsigned int type, const std::string& fileName, QOpenGLFunctions_3_3_Core& gl);
    virtual ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    void compileShader();
    void deleteShader();
    unsigned int name() const { return m_shader; }

    static std::string readShaderFile(const std::string& path);

private:
    QOpenGLFunctions_3_3_Core& m_gl;
    unsigned int m_shader = 0;
    std::string m_fileName;
    unsigned int m_type;
};
