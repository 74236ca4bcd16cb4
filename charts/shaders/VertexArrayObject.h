// Owns one GL vertex array name.
#pragma once

#include <QOpenGLFunctions_3_3_Core>

class VertexArrayObject {
public:
    explicit VertexArrayObject(QOpenGLFunctions_3_3_Core& gl);
    ~VertexArrayObject();
    VertexArrayObject(const VertexArrayObject&) = delete;
    VertexArrayObject& operator=(const VertexArrayObject&) = delete;

    // Creates the vertex array and leaves it bound for buffer and attribute set-up.
    void setup();
    void bind();
    void unBind();
    unsigned int getVAO() const { return m_vao; }

private:
    QOpenGLFunctions_3_3_Core& m_gl;
    unsigned int m_vao = 0;
};
