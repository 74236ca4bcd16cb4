#include "charts/shaders/VertexArrayObject.h"

VertexArrayObject::VertexArrayObject(QOpenGLFunctions_3_3_Core& gl) : m_gl(gl) {}

VertexArrayObject::~VertexArrayObject() {
    if (m_vao != 0) {
        m_gl.glDeleteVertexArrays(1, &m_vao);
    }
}

void VertexArrayObject::setup() {
    m_gl.glGenVertexArrays(1, &m_vao);
    m_gl.glBindVertexArray(m_vao);
}

void VertexArrayObject::bind() { m_gl.glBindVertexArray(m_vao); }

void VertexArrayObject::unBind() { m_gl.glBindVertexArray(0); }
