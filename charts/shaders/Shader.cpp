#include "charts/shaders/Shader.h"

#include "config/FatalError.h"

#include <QFile>
#include <QTextStream>

namespace {

const char* const kShaderResourcePrefix = ":/shaders/charts/shaders/shader_code/";

std::string readResource(const std::string& fileName) {
    QFile file(QString::fromUtf8((kShaderResourcePrefix + fileName).c_str()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        utils_exitWithMessage("CRITICAL ERROR: Failed to open shader from QFile (qrc).");
    }
    return QTextStream(&file).readAll().toUtf8().toStdString();
}

}  // namespace

Shader::Shader(unsigned int type, const std::string& fileName)
    : m_shader(glCreateShader(type)) {
    const std::string source = readResource(fileName);
    const char* sourcePtr = source.c_str();
    glShaderSource(name(), 1, &sourcePtr, nullptr);
    glCompileShader(name());

    int status = 0;
    glGetShaderiv(name(), GL_COMPILE_STATUS, &status);
    if (status != 0) {
        return;
    }
    char log[512] = {};
    glGetShaderInfoLog(name(), sizeof(log), nullptr, log);
    utils_exitWithMessage("CRITICAL ERROR: shader " + fileName + "compilation failed. " + log);
}
