// Plotters with no display server: they draw through their own off-screen context, capture
// and save as with a window, refuse to start() a window, and fail with a clear error, the
// process alive, when off-screen OpenGL cannot be had either.
#include "ChartFixture.h"
#include "GlTestSupport.h"
#include "ThrownMessage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <stdexcept>
#include <string>

using namespace kestrel;

namespace {

TEST(Headless, ChartsAreDrawnCapturedSavedAndUpdatedButNotStarted) {
    ChartFixture chart;
    Plotter plotter;
    // What follows holds only without a display: with a window to show, start() would not throw.
    // ASSERT stops the test here instead of going on to open one.
    ASSERT_TRUE(implOf(plotter).headless());
    chart.drawOn(plotter);

    const Frame before = Frame::from(plotter._grabFrameBuffer(0, 0));
    const glm::vec4 background = implOf(plotter).configs().backgroundColor;
    // At least some real drawing: more than a fiftieth of the pixels must differ from the
    // background. A frame of 800 by 600 needs over 9600.
    EXPECT_GT(countInk(before, {0, 0, before.width, before.height}, background), before.width * before.height / 50);

    QTemporaryDir dir;
    const std::string cellPath = QDir(dir.path()).filePath("cell.png").toStdString();
    const std::string windowPath = QDir(dir.path()).filePath("window.png").toStdString();
    plotter.savePng(cellPath, 0, 0, 2);
    plotter.saveWindowPng(windowPath);
    const QImage cell(QString::fromStdString(cellPath));
    const QImage window(QString::fromStdString(windowPath));
    // Scale 2 doubles the cell, give or take a pixel of rounding: from 401 wide, at least 801 is
    // wanted. A file that was not written loads as a null image of width 0 and fails here too.
    EXPECT_GT(cell.width(), 2 * before.width - 2);
    EXPECT_EQ(window.size(), QSize(implOf(plotter).mainWindow()->size()));

    // Live data reaches the next capture.
    chart.volume.back() *= 3.0f;
    // Only the last bar changed, so the update starts from size - 1.
    plotter.updateSeries({{chart.volume.data()}}, chart.volume.size(), chart.volume.size() - 1, chart.dates, 1);
    EXPECT_NE(Frame::from(plotter._grabFrameBuffer(0, 0)).bytes, before.bytes);

    const std::string message = messageOf<std::runtime_error>([&] { plotter.start(); });
    EXPECT_NE(message.find("No display is available"), std::string::npos) << message;
    // The chart is still there to save.
    EXPECT_NO_THROW(plotter.savePng(cellPath));
}

// Run in a child process with `KESTREL_EXPECTED_ERROR` naming what the message must contain.
TEST(Headless, DISABLED_ConstructionFailsWithAMessage) {
    // The variable must be set, as a std::string cannot be made from null. The DISABLED_ prefix
    // keeps ordinary runs from coming here without it.
    const std::string expected = std::getenv("KESTREL_EXPECTED_ERROR");
    // The second attempt shows that the first failure left nothing behind that crashes or changes
    // the next.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::string message = messageOf<std::runtime_error>([] { Plotter plotter; });
        EXPECT_NE(message.find(expected), std::string::npos) << message;
    }
}

// One setting, as NAME=value for the child's environment, and the text its error must contain.
struct MissingPiece {
    const char* environment;
    const char* expected;
};

class HeadlessWithout : public ::testing::TestWithParam<MissingPiece> {};

TEST_P(HeadlessWithout, ConstructionThrowsNamingItAndTheProcessLives) {
    // In a child, a crash is a failed run with its output to print, and this process keeps its own
    // OpenGL setup.
    const ChildRun run = runDisabledTest("Headless.DISABLED_ConstructionFailsWithAMessage",
                                         {GetParam().environment, std::string("KESTREL_EXPECTED_ERROR=") +
                                                                      GetParam().expected});
    EXPECT_TRUE(run.passed()) << run.output;
}

// Without a vendor file no EGL implementation is found; with the override Mesa reports 3.2, below
// the 3.3 asked for.
INSTANTIATE_TEST_SUITE_P(Pieces, HeadlessWithout,
                         ::testing::Values(MissingPiece{"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json", "EGL"},
                                           MissingPiece{"MESA_GL_VERSION_OVERRIDE=3.2", "3.3"}));

TEST(Headless, DISABLED_DrawsAChart) {
    ChartFixture chart;
    Plotter plotter;
    EXPECT_TRUE(implOf(plotter).headless());
    chart.drawOn(plotter);
    const Frame frame = Frame::from(plotter._grabFrameBuffer(0, 0));
    EXPECT_GT(countInk(frame, {0, 0, frame.width, frame.height}, implOf(plotter).configs().backgroundColor), 1000);
}

TEST(Headless, AnUnreachableDisplayFallsBackToDrawingOffScreen) {
    // No X server is expected at display 4321, so DISPLAY is set but connecting fails, unlike a
    // run where it is unset.
    const ChildRun run = runDisabledTest("Headless.DISABLED_DrawsAChart", {"DISPLAY=:4321"});
    EXPECT_TRUE(run.passed()) << run.output;
}

}  // namespace
