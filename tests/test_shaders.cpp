// Shader programs, vertex arrays and buffers against a real GL context.
#include "GlTestSupport.h"

#include "charts/shaders/BufferObject.h"
#include "charts/shaders/Program.h"
#include "charts/shaders/VertexArrayObject.h"
#include "widgets/CentralOpenGlWidget.h"

#include <gtest/gtest.h>

#include <QOpenGLVersionFunctionsFactory>

namespace {

class ShaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        widget = &glWidgetAt(plotter, 0, 0);
        widget->makeCurrent();
        gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(widget->context());
        ASSERT_NE(gl, nullptr);
    }

    int currentProgram() const {
        int program = 0;
        gl->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return program;
    }

    int attachedShaders(const Program& program) const {
        int count = 0;
        gl->glGetProgramiv(program.name(), GL_ATTACHED_SHADERS, &count);
        return count;
    }

    Plotter plotter;
    CentralOpenGlWidget* widget = nullptr;
    QOpenGLFunctions_3_3_Core* gl = nullptr;
};

TEST_F(ShaderTest, LinksTwoOrThreeStagesAndLeavesTheProgramBound) {
    Program twoStages("test_vertex.shader", "test_fragment.shader", *gl);
    EXPECT_EQ(twoStages.name(), 0u);
    twoStages.setupAndBindProgram();
    EXPECT_NE(twoStages.name(), 0u);
    EXPECT_EQ(currentProgram(), static_cast<int>(twoStages.name()));
    EXPECT_EQ(attachedShaders(twoStages), 2);

    Program threeStages("test_vertex.shader", "test_geometry_fragment.shader", "test_geometry.shader", *gl);
    threeStages.setupAndBindProgram();
    EXPECT_EQ(currentProgram(), static_cast<int>(threeStages.name()));
    EXPECT_EQ(attachedShaders(threeStages), 3);

    threeStages.unBind();
    EXPECT_EQ(currentProgram(), 0);
    twoStages.bind();
    EXPECT_EQ(currentProgram(), static_cast<int>(twoStages.name()));
    EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, LinkFailurePrintsTheLogOnceAndCarriesOn) {
    Program program("test_vertex.shader", "test_mismatch_fragment.shader", *gl);
    gl->glUseProgram(0);
    ::testing::internal::CaptureStdout();
    program.setupAndBindProgram();
    const std::string out = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(out.rfind("ERROR IN PROGRAM LINKING: ", 0), 0u) << out;
    EXPECT_EQ(out.find("ERROR IN PROGRAM LINKING: ", 1), std::string::npos) << out;
    EXPECT_NE(program.name(), 0u);
    EXPECT_EQ(currentProgram(), 0);
}

TEST_F(ShaderTest, TeardownTwiceDoesNothingTheSecondTime) {
    Program program("test_vertex.shader", "test_fragment.shader", *gl);
    program.setupAndBindProgram();
    const unsigned int name = program.name();
    program.unBind();
    program.teardownProgram();
    EXPECT_EQ(program.name(), 0u);
    EXPECT_FALSE(gl->glIsProgram(name));
    program.teardownProgram();
    EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, UnknownUniformIsIgnoredSilently) {
    Program program("test_vertex.shader", "test_fragment.shader", *gl);
    program.setupAndBindProgram();
    program.setUniform1f("noSuchUniform", 1.0f);
    program.setUniform4f("noSuchColor", glm::vec4(1.0f));
    program.setUniformMatrix4fc("noSuchMatrix", glm::mat4(1.0f));
    EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, DrawsThroughTheGeometryStageWithUniformsSetByName) {
    Program program("test_vertex.shader", "test_geometry_fragment.shader", "test_geometry.shader", *gl);
    program.setupAndBindProgram();
    program.setUniform4f("color", {0.0f, 1.0f, 0.0f, 1.0f});

    VertexArrayObject vao(*gl);
    vao.setup();
    BufferObject buffer(*gl);
    const float triangle[] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};  // covers the viewport
    buffer.upload(triangle, sizeof(triangle), GL_STATIC_DRAW);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl->glEnableVertexAttribArray(0);

    gl->glViewport(0, 0, 4, 4);
    gl->glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    gl->glDrawArrays(GL_TRIANGLES, 0, 3);
    unsigned char pixel[4] = {};
    gl->glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_NE(vao.getVAO(), 0u);
    EXPECT_NE(buffer.name(), 0u);
}

TEST_F(ShaderTest, MissingShaderResourceEndsTheProcess) {
    // The GL driver runs threads, so the child must start afresh rather than fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Program program("no_such_vertex.shader", "test_fragment.shader", *gl);
    EXPECT_EXIT(program.setupAndBindProgram(), ::testing::ExitedWithCode(1),
                "CRITICAL ERROR: Failed to open shader from QFile \\(qrc\\)\\.");
}

}  // namespace
