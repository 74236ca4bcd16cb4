// A linked GL program of a vertex, a fragment and an optional geometry stage. The program
// types derive from it, look their uniform locations up once in their constructors and
// set uniforms through those locations, so a frame makes no name lookups.
#pragma once

#include "charts/shaders/GlObject.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace kestrel {

class Program {
public:
    // Compiles and links the stages and leaves the program bound. A link failure prints the
    // log on standard output and leaves a program that draws nothing.
    Program(const std::string& vertexFile, const std::string& fragmentFile,
            const std::string& geometryFile = {});

    void bind() const { glUseProgram(name()); }
    unsigned int name() const { return m_program.name(); }
    // -1 for a name the linked program lacks; setting it is then silently ignored by GL.
    int uniformLocation(const char* uniform) const { return glGetUniformLocation(name(), uniform); }

protected:
    // The program must be bound.
    void set(int location, int value) const { glUniform1i(location, value); }
    void set(int location, float value) const { glUniform1f(location, value); }
    void set(int location, const glm::vec2& value) const { glUniform2f(location, value.x, value.y); }
    void set(int location, const glm::vec4& value) const;
    void set(int location, const glm::mat4& value) const;

private:
    static void destroy(unsigned int name) { glDeleteProgram(name); }

    GlObject<destroy> m_program;
};

}  // namespace kestrel
