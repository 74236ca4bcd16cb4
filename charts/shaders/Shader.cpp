/*
 * Reads a shader stage from the Qt resources, pastes its includes into the text and compiles the
 * result. Failures at any step throw, and the shader name made first is deleted by its GlObject.
 */
#include "charts/shaders/Shader.h"

#include <QFile>
#include <QTextStream>

#include <regex>
#include <stdexcept>
#include <string>

namespace kestrel {

namespace {

const char* const kShaderResourcePrefix = ":/shaders/charts/shaders/shader_code/";

std::string readResource(const std::string& fileName) {
    QFile file(QString::fromUtf8((kShaderResourcePrefix + fileName).c_str()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        throw std::runtime_error("The shader \"" + fileName + "\" is missing from the library's resources.");
    }
    return QTextStream(&file).readAll().toUtf8().toStdString();
}

// GLSL has no includes of its own: a line `#include "file"` is replaced by that file (its own
// includes too, a few deep), so stages share their helpers.
std::string withIncludes(const std::string& source, int depth = 0) {
    // The stage itself is depth 0, so includes may go down to depth 4 and the fifth level throws.
    // This also ends the recursion of files that include each other.
    constexpr int kDeepest = 4;
    if (depth > kDeepest) {
        throw std::runtime_error("A shader's includes nest deeper than " + std::to_string(kDeepest) + ".");
    }
    static const std::regex include(R"re(^#include "([A-Za-z0-9_.]+)"[ \t]*$)re", std::regex::multiline);
    std::string result;
    auto last = source.cbegin();
    for (std::sregex_iterator it(source.begin(), source.end(), include), end; it != end; ++it) {
        // Copies the text between the last include and this one. The match stops before the line
        // break, which therefore stays in the source.
        result.append(last, (*it)[0].first);
        result += withIncludes(readResource((*it)[1].str()), depth + 1);
        last = (*it)[0].second;
    }
    result.append(last, source.cend());
    return result;
}

}  // namespace

Shader::Shader(unsigned int type, const std::string& fileName)
    : m_shader(glCreateShader(type)) {
    const std::string source = withIncludes(readResource(fileName));
    const char* sourcePtr = source.c_str();
    // GL copies the text during this call, so `source` need only live until then; the null lengths
    // mean it is read up to its terminator.
    glShaderSource(name(), 1, &sourcePtr, nullptr);
    glCompileShader(name());

    int status = 0;
    glGetShaderiv(name(), GL_COMPILE_STATUS, &status);
    if (status != 0) {
        return;
    }
    char log[512] = {};
    glGetShaderInfoLog(name(), sizeof(log), nullptr, log);
    throw std::runtime_error("The shader \"" + fileName + "\" failed to compile: " + log);
}

}  // namespace kestrel
