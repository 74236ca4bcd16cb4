// The Plotter window: construction, the grid of cells, linked subplots, start() and
// frame capture.
#include "ThrownMessage.h"
#include "GlTestSupport.h"

#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/PlotWrapperWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QSurfaceFormat>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace kestrel;

namespace {

// Builds real plotter windows, drives them through their calls and checks the state that results:
// the window, the grid of cells, the bands of linked subplots and captured frames. Every test
// makes its own Plotter, but the default surface format and the environment belong to the whole
// process and outlast it. Capturing a cell makes a frame run at a known moment, so queued GL tasks
// and a new size are checked after that call. The two band helpers read the active cell only, so
// activating another cell changes what they report.
std::vector<double> heights(Plotter& p) {
    std::vector<double> out;
    for (auto& s : implOf(p).activeRenderManager().linkedSubplots()) {
        out.push_back(s->band().height);
    }
    return out;
}

// Bands stack with the first subplot on top, so a bottom is the sum of the heights after it:
// heights 0.5, 0.3, 0.2 give bottoms 0.5, 0.2, 0.0.
std::vector<double> bottoms(Plotter& p) {
    std::vector<double> out;
    for (auto& s : implOf(p).activeRenderManager().linkedSubplots()) {
        out.push_back(s->band().bottom);
    }
    return out;
}

// A size mismatch returns from this helper before the loop can index past the shorter vector, but
// the calling test carries on. The tolerance is there because sums such as 1 - 0.3 - 0.2 are not
// exact in binary.
void expectAllNear(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << "index " << i;
    }
}

TEST(Plotter, DefaultWindowHasOneActiveCellAndTheDefaultSurfaceFormat) {
    Plotter plotter;
    auto& impl = implOf(plotter);
    QWidget* window = impl.mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "My Plotter");
    EXPECT_EQ(window->size(), QSize(800, 600));
    // Qt counts a widget with this attribute as visible once shown, although nothing appears on
    // the screen, so both checks hold together.
    EXPECT_TRUE(window->testAttribute(Qt::WA_DontShowOnScreen));
    EXPECT_TRUE(window->isVisible());
    // The light background is 0.9999 per channel, and 0.9999 * 255 is 254.9745; the digits after
    // that come from single precision. The comparison is on text, so a change of number formatting
    // fails here too.
    EXPECT_EQ(window->styleSheet().toStdString(),
              "background-color: rgba(254.974503, 254.974503, 254.974503, 255.000000);");

    ASSERT_EQ(impl.cells().size(), 1u);
    EXPECT_EQ(impl.activeSubKey(), (SubKey{0, 0}));
    CentralOpenGlWidget& gl = glWidgetAt(plotter, 0, 0);
    ASSERT_NE(gl.renderManager(), nullptr);
    EXPECT_EQ(gl.renderManager()->linkedSubplots().size(), 1u);

    // The default format is static in Qt, so it has to be read after construction. The sample
    // count must be 0 even if a plotter with 4 samples ran earlier in the same process.
    const QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    EXPECT_EQ(format.depthBufferSize(), 24);
    EXPECT_EQ(format.stencilBufferSize(), 8);
    EXPECT_EQ(format.majorVersion(), 3);
    EXPECT_EQ(format.minorVersion(), 3);
    EXPECT_EQ(format.profile(), QSurfaceFormat::CoreProfile);
    EXPECT_EQ(format.swapInterval(), 1);
    EXPECT_EQ(format.samples(), 0);
    EXPECT_EQ(impl.configs().plotOptions.colorMode, ColorMode::light);
    EXPECT_TRUE(impl.configs().plotOptions.axisRight);
}

TEST(Plotter, ArgumentsSetTheWindowSizeAndSamples) {
    PlotterArgs args;
    args.width = 640;
    args.height = 480;
    args.antiAliasingSamples = 4;
    args.widthMarginSize = 70;
    Plotter plotter(args);
    EXPECT_EQ(implOf(plotter).mainWindow()->size(), QSize(640, 480));
    EXPECT_EQ(QSurfaceFormat::defaultFormat().samples(), 4);
    EXPECT_EQ(implOf(plotter).configs().plotOptions.widthMarginSize, 70);
}

// The pointer moving over a window queues input for its application; a plotter that ends
// with such input queued must not hand it to the next plotter's application.
TEST(Plotter, PointerInputQueuedAtItsEndDoesNotReachTheNextPlotter) {
    for (int round = 0; round < 10; ++round) {
        Plotter plotter;
        plotter._grabFrameBuffer(0, 0);
        CentralOpenGlWidget& widget = glWidgetAt(plotter, 0, 0);
        // The x offset runs from 10 to 19, so windows that open in the same place still get a new
        // pointer position each round. The plotter is destroyed right after this line, before the
        // test processes any events.
        QCursor::setPos(widget.mapToGlobal(QPoint(10 + round, 20)));
    }
    // Constructing this plotter is the main check, since input left over from the ten before it
    // would arrive here.
    Plotter last;
    EXPECT_EQ(implOf(last).cells().size(), 1u);
}

TEST(Plotter, AddSubplotCreatesOrRespansCellsAndActivatesThem) {
    Plotter plotter;
    auto& impl = implOf(plotter);
    // The address is kept to tell a re-spanned cell from a replaced one further down.
    PlotWrapperWidget* first = &cellAt(plotter, 0, 0);

    plotter.addSubplot(1, 0, 1, 1);
    EXPECT_EQ(impl.activeSubKey(), (SubKey{1, 0}));
    EXPECT_EQ(impl.cells().size(), 2u);
    EXPECT_NE(&cellAt(plotter, 1, 0), first);
    EXPECT_NE(glWidgetAt(plotter, 1, 0).renderManager(), nullptr);

    plotter.addLinkedSubplot(0.3);  // goes to the active cell (1, 0) only
    EXPECT_EQ(glWidgetAt(plotter, 1, 0).renderManager()->linkedSubplots().size(), 2u);
    EXPECT_EQ(glWidgetAt(plotter, 0, 0).renderManager()->linkedSubplots().size(), 1u);

    plotter.setActiveSubplot(0, 0);
    EXPECT_EQ(impl.activeSubKey(), (SubKey{0, 0}));

    // This leaves (0, 1) active, so the last check proves that re-spanning an existing cell
    // activates it as well.
    plotter.addSubplot(0, 1, 1, 1);
    plotter.addSubplot(0, 0, 2, 1);  // existing cell: same widget, new span
    EXPECT_EQ(&cellAt(plotter, 0, 0), first);
    EXPECT_EQ(impl.cells().size(), 3u);
    int row, col, rowSpan, colSpan;
    // The span is read from the Qt layout itself, which decides what is shown.
    impl.gridLayout()->getItemPosition(impl.gridLayout()->indexOf(first), &row, &col, &rowSpan, &colSpan);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(rowSpan, 2);
    EXPECT_EQ(colSpan, 1);
    EXPECT_EQ(impl.activeSubKey(), (SubKey{0, 0}));
}

TEST(Plotter, ActivatingAMissingCellThrowsAndKeepsTheActiveCell) {
    Plotter plotter;
    // The active cell is now (1, 0), not the initial (0, 0), so a failed activation that reset the
    // selection would be noticed.
    plotter.addSubplot(1, 0, 1, 1);
    EXPECT_EQ(messageOf<std::runtime_error>([&] { plotter.setActiveSubplot(3, 3); }),
              "Cannot activate subplot at row: 3, col: 3, it does not exist.");
    EXPECT_EQ(implOf(plotter).activeSubKey(), (SubKey{1, 0}));
}

TEST(Plotter, LinkedSubplotHeightsBottomsAndShortSubplotTicks) {
    Plotter plotter;
    plotter.addLinkedSubplot(0.3);
    expectAllNear(heights(plotter), {0.7, 0.3});
    expectAllNear(bottoms(plotter), {0.3, 0.0});

    // A new subplot takes its height from the first one alone: 1.0 becomes 0.7, then 0.5, while
    // the second stays at 0.3.
    plotter.addLinkedSubplot(0.2);
    expectAllNear(heights(plotter), {0.5, 0.3, 0.2});
    expectAllNear(bottoms(plotter), {0.5, 0.2, 0.0});

    auto& subplots = implOf(plotter).activeRenderManager().linkedSubplots();
    // The first subplot keeps its 6 to 12 ticks even at half height. The added ones get fewer,
    // with a maximum of 8 at height 0.3 and 6 at 0.2.
    EXPECT_EQ(subplots[0]->yAxisSettings().options.minNumTicks, 6);
    EXPECT_EQ(subplots[0]->yAxisSettings().options.maxNumTicks, 12);
    EXPECT_EQ(subplots[1]->yAxisSettings().options.minNumTicks, 4);
    EXPECT_EQ(subplots[1]->yAxisSettings().options.maxNumTicks, 8);
    EXPECT_EQ(subplots[2]->yAxisSettings().options.minNumTicks, 4);
    EXPECT_EQ(subplots[2]->yAxisSettings().options.maxNumTicks, 6);
}

TEST(Plotter, ResizeLinkedSubplotsNeedsOneHeightPerSubplot) {
    Plotter plotter;
    EXPECT_EQ(messageOf<std::runtime_error>([&] { plotter.resizeLinkedSubplots({0.5, 0.5}); }),
              "Number of subplot heights must match the number of subplots");
    // The refused call must leave the single band at full height.
    expectAllNear(heights(plotter), {1.0});

    plotter.addLinkedSubplot(0.3);
    plotter.resizeLinkedSubplots({0.5, 0.4});  // nothing normalises the heights
    expectAllNear(heights(plotter), {0.5, 0.4});
    // The heights add up to 0.9 and stack from the bottom, so the first band covers 0.4 to 0.9 and
    // the top tenth stays free.
    expectAllNear(bottoms(plotter), {0.4, 0.0});
    // Heights that would overlap are refused.
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.resizeLinkedSubplots({0.6, 0.6}); }),
              "The sum of the linked subplot heights must be between 0 and 1.000000001, not 1.2.");
    // The sum is checked before a height is stored, so the earlier 0.5 and 0.4 survive.
    expectAllNear(heights(plotter), {0.5, 0.4});
    // The tick rule of short subplots is not re-applied on resize.
    EXPECT_EQ(implOf(plotter).activeRenderManager().linkedSubplots()[1]->yAxisSettings().options.maxNumTicks, 8);
}

struct BackgroundCase {
    ColorMode mode;
    glm::vec4 background;
};

class EmptyCellFrame : public ::testing::TestWithParam<BackgroundCase> {};

TEST_P(EmptyCellFrame, IsClearedToTheBackgroundColour) {
    PlotterArgs args;
    args.colorMode = GetParam().mode;
    Plotter plotter(args);
    const Frame frame = Frame::from(plotter._grabFrameBuffer(0, 0));
    const QWidget& gl = glWidgetAt(plotter, 0, 0);
    // Widget sizes are logical while frames are in device pixels: a width of 533 at a ratio of 1.5
    // is 799.5, which rounds to 800.
    EXPECT_EQ(frame.width, qRound(gl.width() * gl.devicePixelRatioF()));
    EXPECT_EQ(frame.height, qRound(gl.height() * gl.devicePixelRatioF()));
    EXPECT_EQ(frame.bytes.size(), static_cast<size_t>(frame.width * frame.height * 4));

    const glm::ivec4 expected = toBytes(GetParam().background);
    // Nine points cover the corners, the edge midpoints and the centre, so a clear limited to part
    // of the cell is caught. The last valid index is one less than the size.
    for (int y : {0, frame.height / 2, frame.height - 1}) {
        for (int x : {0, frame.width / 2, frame.width - 1}) {
            EXPECT_TRUE(near(frame.at(x, y), expected, 1)) << x << "," << y << " " << describe(frame.at(x, y));
        }
    }
}

// In bytes, 0.9999 is 254.97 and 0.122 is 31.11; the test's tolerance of 1 accepts rounding in
// either direction.
INSTANTIATE_TEST_SUITE_P(ColorModes, EmptyCellFrame,
                         ::testing::Values(BackgroundCase{ColorMode::light, {0.9999f, 0.9999f, 0.9999f, 1}},
                                           BackgroundCase{ColorMode::dark, {0.122f, 0.122f, 0.122f, 1}}));

TEST(FrameCapture, CapturesTheNamedCellNotTheActiveOne) {
    Plotter plotter;
    plotter.addSubplot(0, 1, 1, 1);
    // Only this cell turns blue, so a capture that took the active cell instead would read the
    // light background.
    cellAt(plotter, 0, 1).configs().backgroundColor = {0.0f, 0.0f, 1.0f, 1.0f};
    plotter.setActiveSubplot(0, 0);

    const Frame blue = Frame::from(plotter._grabFrameBuffer(0, 1));
    EXPECT_TRUE(near(blue.at(blue.width / 2, blue.height / 2), {0, 0, 255, 255}, 1));
    const Frame light = Frame::from(plotter._grabFrameBuffer(0, 0));
    EXPECT_TRUE(near(light.at(light.width / 2, light.height / 2), {255, 255, 255, 255}, 1));
    EXPECT_EQ(implOf(plotter).activeSubKey(), (SubKey{0, 0}));

    // A missing cell fails with the same message as activating one.
    EXPECT_EQ(messageOf<std::runtime_error>([&] { plotter._grabFrameBuffer(3, 3); }),
              "Cannot activate subplot at row: 3, col: 3, it does not exist.");
}

// Nothing is thrown through Qt's paint callbacks: a frame's failure is the capturing call's.
TEST(FrameLoop, AFrameThatFailsThrowsFromTheCallThatAskedForItAndTheNextOneDraws) {
    const std::vector<float> flat(20, 1.0f);  // viewed by the plot: it outlives the plotter
    Plotter plotter;
    plotter.line(flat);
    CentralOpenGlWidget& gl = glWidgetAt(plotter, 0, 0);
    // Submitting only queues the task; it throws later, while the frame is drawn, and must reach
    // the caller with its type and text intact.
    gl.submitGlTask([] { throw std::logic_error("Datapoint 7 was read from a series of 5."); });
    EXPECT_EQ(messageOf<std::logic_error>([&] { plotter._grabFrameBuffer(0, 0); }),
              "Datapoint 7 was read from a series of 5.");
    // This capture would throw again if the failed task were still queued.
    const Frame after = Frame::from(plotter._grabFrameBuffer(0, 0));
    EXPECT_GT(after.width, 0);
    EXPECT_EQ(gl.pendingGlTasks(), 0u);
}

TEST(FrameLoop, DeferredTasksRunInOrderWithTheContextCurrent) {
    Plotter plotter;
    CentralOpenGlWidget& gl = glWidgetAt(plotter, 0, 0);
    std::vector<std::string> ran;
    bool contextWasCurrent = true;
    // The tasks refer to locals of this test, so they have to run before it ends. The flag stays
    // false once one task finds no current context.
    const auto record = [&](const std::string& name) {
        ran.push_back(name);
        contextWasCurrent = contextWasCurrent && gl.glIsCurrent();
    };
    gl.submitGlTask([&] { record("a"); });
    gl.submitGlTask([&] {
        record("b");
        gl.submitGlTask([&] { record("c"); });  // queued by a task: same frame
    });
    gl.submitGlTask([&] { record("d"); });
    EXPECT_TRUE(ran.empty());
    // Task "c" is not counted yet, because "b" queues it only when it runs.
    EXPECT_EQ(gl.pendingGlTasks(), 3u);

    plotter._grabFrameBuffer(0, 0);
    // "c" joins the end of the queue while "b" runs, which puts it behind the waiting "d".
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "d", "c"}));
    EXPECT_TRUE(contextWasCurrent);
    EXPECT_EQ(gl.pendingGlTasks(), 0u);
}

TEST(FrameLoop, RepaintTimerRunsForHalfASecondAfterInitialisation) {
    Plotter plotter;
    QTimer* timer = glWidgetAt(plotter, 0, 0).repaintTimer();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 16);
    // The wait runs the event loop, so the timer can fire and be stopped; a plain sleep would
    // leave it active.
    QTest::qWait(800);
    EXPECT_FALSE(timer->isActive());
}

TEST(FrameLoop, ResizeGivesTheRenderManagerDevicePixels) {
    // Runs at twice the logical size, as on a high-density display.
    qputenv("QT_SCALE_FACTOR", "2");
    Plotter plotter;
    // Qt reads the variable when the application starts, so it must be set before the plotter.
    // Clearing it before the first assertion keeps the scale from later tests even if this one
    // stops early.
    qunsetenv("QT_SCALE_FACTOR");
    CentralOpenGlWidget& gl = glWidgetAt(plotter, 0, 0);
    ASSERT_DOUBLE_EQ(gl.devicePixelRatioF(), 2.0);
    implOf(plotter).mainWindow()->resize(420, 320);
    plotter._grabFrameBuffer(0, 0);  // a frame runs resizeGL for the new size
    // A width below 420 shows that the layout has passed the new window size on to the GL widget.
    // A widget 400 wide must then give a viewport 800 wide.
    ASSERT_LT(gl.width(), 420);
    EXPECT_EQ(gl.renderManager()->viewport().windowWidth(), 2 * gl.width());
    EXPECT_EQ(gl.renderManager()->viewport().windowHeight(), 2 * gl.height());
}

}  // namespace
