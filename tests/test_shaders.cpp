// Shader programs, vertex arrays and buffers against a real GL context.
#include "GlTestSupport.h"

#include "charts/shaders/BufferObject.h"
#include "charts/shaders/ContextResources.h"
#include "charts/shaders/Program.h"
#include "charts/shaders/ShaderPrograms.h"
#include "charts/shaders/VertexArrayObject.h"
#include "widgets/CentralOpenGlWidget.h"
#include "charts/shaders/LineProgram.h"
#include "charts/shaders/CandlestickProgram.h"
#include "charts/shaders/BarProgram.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>


#include <utility>

using namespace kestrel;

namespace {

// A program type the way the library writes them: the location looked up once.
class ColorProgram : public Program {
public:
    // The base class is constructed before the members, so the program is already linked when the
    // initialisers ask it for locations. Leaving `geometry` empty gives a program without a
    // geometry stage.
    ColorProgram(const std::string& fragment, const std::string& geometry = {})
        : Program("test_vertex.shader", fragment, geometry),
          m_color(uniformLocation("color")),
          m_missing(uniformLocation("noSuchUniform")) {}
    void setColor(const glm::vec4& color) const { set(m_color, color); }
    // Goes through the same setter as a real uniform, but with location -1, which GL accepts and
    // ignores without raising an error.
    void setMissing(float value) const { set(m_missing, value); }
    int missingLocation() const { return m_missing; }

private:
    int m_color;
    int m_missing;
};

// Gives each test a Plotter of its own and that Plotter's GL context. `widget` points into
// `plotter` and owns nothing.
class ShaderTest : public ::testing::Test {
protected:
    // The tests call GL directly, so the cell's context has to be current before a test body makes
    // its first program or buffer.
    void SetUp() override {
        widget = &glWidgetAt(plotter, 0, 0);
        widget->makeGlCurrent();
    }

    // Asks GL rather than the wrapper, so a bind that only changed the wrapper's own state would
    // show up. GL hands the name back as an int, hence the casts where it is compared.
    int currentProgram() const {
        int program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return program;
    }

    // Counts the shaders still attached after linking. A Program that detached its stages once
    // linked would report 0 here, though it would still draw.
    int attachedShaders(const Program& program) const {
        int count = 0;
        glGetProgramiv(program.name(), GL_ATTACHED_SHADERS, &count);
        return count;
    }

    Plotter plotter;
    CentralOpenGlWidget* widget = nullptr;
};

TEST_F(ShaderTest, LinksTwoOrThreeStagesAndLeavesTheProgramBound) {
    const Program twoStages("test_vertex.shader", "test_fragment.shader");
    EXPECT_NE(twoStages.name(), 0u);
    EXPECT_EQ(currentProgram(), static_cast<int>(twoStages.name()));
    EXPECT_EQ(attachedShaders(twoStages), 2);

    const Program threeStages("test_vertex.shader", "test_geometry_fragment.shader", "test_geometry.shader");
    EXPECT_EQ(currentProgram(), static_cast<int>(threeStages.name()));
    EXPECT_EQ(attachedShaders(threeStages), 3);

    // The three-stage program was bound last, so this bind has to change the GL state for the next
    // check to hold.
    twoStages.bind();
    EXPECT_EQ(currentProgram(), static_cast<int>(twoStages.name()));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, AStageThatIsMissingOrDoesNotCompileOrLinkThrowsNamingIt) {
    // Starts from no program, so that the 0 expected after the three failures shows that none of
    // them left a half-made program bound.
    glUseProgram(0);
    // Turns the outcome into text that can be compared. Only std::runtime_error is caught; an
    // exception of another type escapes and fails the test.
    const auto failure = [](const std::function<void()>& make) {
        try {
            make();
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("nothing thrown");
    };
    // `rfind(prefix, 0) == 0` asks whether the message starts with the prefix. The driver's own
    // log follows it and differs between drivers, so it is not compared whole.
    const std::string mismatch = failure([] { Program("test_vertex.shader", "test_mismatch_fragment.shader"); });
    EXPECT_EQ(mismatch.rfind("A shader program failed to link: ", 0), 0u) << mismatch;
    const std::string broken = failure([] { Program("test_vertex.shader", "test_broken_fragment.shader"); });
    EXPECT_EQ(broken.rfind("The shader \"test_broken_fragment.shader\" failed to compile: ", 0), 0u) << broken;
    EXPECT_NE(broken.find("undeclaredColour"), std::string::npos) << broken;
    EXPECT_EQ(failure([] { Program("no_such_vertex.shader", "test_fragment.shader"); }),
              "The shader \"no_such_vertex.shader\" is missing from the library's resources.");
    EXPECT_EQ(currentProgram(), 0);
    // The context carries on.
    const Program fine("test_vertex.shader", "test_fragment.shader");
    EXPECT_EQ(currentProgram(), static_cast<int>(fine.name()));
}

TEST_F(ShaderTest, OneOwnerFreesTheNameOnceAfterMoves) {
    unsigned int name = 0;
    {
        Program first("test_vertex.shader", "test_fragment.shader");
        name = first.name();
        // The move must leave `first` with name 0, so that of the two only `second` still owns the
        // program.
        Program second = std::move(first);
        EXPECT_EQ(first.name(), 0u);
        EXPECT_EQ(second.name(), name);
        Program third("test_vertex.shader", "test_fragment.shader");
        const unsigned int replaced = third.name();
        glUseProgram(0);  // GL keeps a deleted program while it is in use
        // Move assignment has two duties: delete the program `third` held until now and take over
        // the one from `second`.
        third = std::move(second);
        EXPECT_FALSE(glIsProgram(replaced));
        EXPECT_TRUE(glIsProgram(name));
    }
    // The last owner went with the block, and nothing has the program in use, so GL drops the name
    // at once.
    EXPECT_FALSE(glIsProgram(name));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, UnknownUniformIsIgnoredSilently) {
    const ColorProgram program("test_fragment.shader");
    EXPECT_EQ(program.missingLocation(), -1);
    // A known uniform must be found, or the -1 above could just as well mean that every look-up
    // fails.
    EXPECT_NE(program.uniformLocation("color"), -1);
    program.setMissing(1.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A context's shared resources are made once, the first time they are asked for.
TEST_F(ShaderTest, ContextResourcesAreMadeOnceAndShared) {
    static const float corners[] = {-1, -1, 1, -1, 1, 1};
    static const float other[] = {0, 0, 1, 1};
    // Separate from the resources the chart uses, so the counts below start at 0. It is destroyed
    // while the fixture's context still lives.
    ContextResources resources;
    const BufferObject& quad = resources.constantVertices(corners);
    EXPECT_EQ(&quad, &resources.constantVertices(corners));
    EXPECT_NE(quad.name(), resources.constantVertices(other).name());
    quad.bind();
    int size = 0;
    // Reads the size of whatever is bound to GL_ARRAY_BUFFER, hence the bind before it. Six floats
    // of 4 bytes make 24.
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, static_cast<int>(sizeof(corners)));

    EXPECT_EQ(resources.markerTextureCount(), 0);
    const Texture& circle = resources.markerTexture(ScatterShape::circle);
    EXPECT_EQ(&circle, &resources.markerTexture(ScatterShape::circle));
    EXPECT_NE(circle.name(), resources.markerTexture(ScatterShape::cross).name());
    EXPECT_EQ(resources.markerTextureCount(), 2);
    EXPECT_EQ(&resources.glyphAtlas(Font::arial, 12), &resources.glyphAtlas(Font::arial, 12));
    EXPECT_NE(&resources.glyphAtlas(Font::arial, 12), &resources.glyphAtlas(Font::arial, 13));
    // Font and pixel size together select an atlas: size 12 was asked for three times and size 13
    // once, which makes two.
    EXPECT_EQ(resources.glyphAtlasCount(), 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, DrawsThroughTheGeometryStageWithUniformsSetByLocation) {
    const ColorProgram program("test_geometry_fragment.shader", "test_geometry.shader");
    program.setColor({0.0f, 1.0f, 0.0f, 1.0f});

    const float triangle[] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};  // covers the viewport
    VertexArrayObject vao;
    vao.bind();
    // An attribute pointer records the buffer bound when it is set. The buffer is therefore made
    // after the vertex array is bound and before attribute 0 is described as two floats per
    // vertex.
    BufferObject buffer(triangle, sizeof(triangle), GL_STATIC_DRAW);
    vao.setVertexAttribute(0, 2);

    glViewport(0, 0, 4, 4);
    // The clear is red and the uniform green, so a pixel with red 0 and green 255 can only come
    // from the draw.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    unsigned char pixel[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_NE(vao.name(), 0u);
    EXPECT_NE(buffer.name(), 0u);
}

TEST_F(ShaderTest, ProgramsAreCompiledOncePerContextOnDemand) {
    ShaderPrograms programs;
    EXPECT_EQ(programs.count(), 0);
    const BarProgram& bar = programs.get<BarProgram>();
    EXPECT_EQ(&programs.get<BarProgram>(), &bar);
    EXPECT_NE(&programs.get<LineProgram>(true, false), &programs.get<LineProgram>(false, false));
    EXPECT_EQ(&programs.get<CandlestickProgram>(false), &programs.get<CandlestickProgram>(false));
    // Constructor arguments are part of what is looked up: one bar program, two line programs with
    // different flags and one candlestick program make 4. The repeated requests add none.
    EXPECT_EQ(programs.count(), 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
