#version 330 core
layout (triangles) in;
layout (triangle_strip, max_vertices = 3) out;
in vec4 vColor[];
out vec4 gColor;
void main() {
    for (int i = 0; i < 3; ++i) {
        gl_Position = gl_in[i].gl_Position;
        gColor = vColor[i];
        EmitVertex();
    }
    EndPrimitive();
}
