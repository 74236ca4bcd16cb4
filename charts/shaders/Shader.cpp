#include "charts/shaders/Shader.h"

#include "config/FatalError.h"

#include <QFile>
#include <QTextStream>

#include <fstream>
#include <sstream>

namespace {
const char* const kShaderResourcePrefix = ":/shaders/charts/shaders/shader_code/";
}

Shader::Shader(unsigned int type, const std::string& fileName, QOpenGLFunctions_3_3_Core& gl)
    : m_gl(gl), m_fileName(fileName), m_type(type) {}

Shader::~Shader() { deleteShader(); }

void Shader::deleteShader() {
    if (m_shader != 0) {
        m_gl.glDeleteShader(m_shader);
        m_shader = 0;
    }
}

std::string Shader::readShaderFile(const std::string& path) {
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file) {
        utils_exitWithMessage("CRITICAL ERROR: Failed to open shader at: " + path);
    }
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

void Shader::compileShader() {
    QFile file(QString::fromUtf8((kShaderResourcePrefix + m_fileName).c_str()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        utils_exitWithMessage("CRITICAL ERROR: Failed to open shader from QFile (qrc).");
    }
    const std::string source = QTextStream(&file).readAll().toUtf8().toStdString();
    const char* sourcePtr = source.c_str();

    m_shader = m_gl.glCreateShader(m_type);
    m_gl.glShaderSource(m_shader, 1, &sourcePtr, nullptr);
    m_gl.glCompileShader(m_shader);

    int status = 0;
    m_gl.glGetShaderiv(m_shader, GL_COMPILE_STATUS, &status);
    if (status != 0) {
        return;
    }
    char log[512] = {};
    m_gl.glGetShaderInfoLog(m_shader, sizeof(log), nullptr, log);
    utils_exitWithMessage("CRITICAL ERROR: shader " + m_fileName + "compilation failed. " + log);
}
