// Several Plotters in one process: alive at once, closed early, made on other threads (drawn
// on the library's own thread), in a host's Qt application, and after fork().
#include "ThrownMessage.h"
#include "GlTestSupport.h"

#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <thread>

using namespace kestrel;

namespace {

const std::vector<float> kRising{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// Pixels of the cell (0, 0) near `rgb`.
int pixelsNear(Plotter& plotter, glm::ivec3 rgb) {
    const auto [bytes, width, height] = plotter._grabFrameBuffer(0, 0);
    int count = 0;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        count += std::abs(bytes[i + 2] - rgb.r) < 40 && std::abs(bytes[i + 1] - rgb.g) < 40 &&
                 std::abs(bytes[i] - rgb.b) < 40;
    }
    return count;
}

constexpr glm::ivec3 kRed{255, 0, 0};
constexpr glm::ivec3 kBlue{0, 0, 255};

void redLine(Plotter& plotter) {
    LineSettings red;
    red.color = {1, 0, 0, 1};
    red.width = 4;
    plotter.line(kRising, red);
}

void blueLine(Plotter& plotter) {
    LineSettings blue;
    blue.color = {0, 0, 1, 1};
    blue.width = 4;
    plotter.line(kRising, blue);
}

TEST(SeveralPlotters, LiveAtOnceDrawApartAndACloseFreesOneAlone) {
    Plotter first;
    Plotter second;
    redLine(first);
    blueLine(second);
    EXPECT_GT(pixelsNear(first, kRed), 100);
    EXPECT_EQ(pixelsNear(first, kBlue), 0);
    EXPECT_GT(pixelsNear(second, kBlue), 100);
    EXPECT_EQ(pixelsNear(second, kRed), 0);

    first.close();
    first.close();  // twice is nothing
    EXPECT_TRUE(first.closed());
    EXPECT_EQ(messageOf<std::runtime_error>([&] { first._grabFrameBuffer(0, 0); }),
              "This Plotter is closed: make a new one.");
    EXPECT_EQ(messageOf<std::runtime_error>([&] { redLine(first); }), "This Plotter is closed: make a new one.");
    EXPECT_GT(pixelsNear(second, kBlue), 100);
    Plotter third;  // while the second keeps the application
    redLine(third);
    EXPECT_GT(pixelsNear(third, kRed), 100);
}

TEST(SeveralPlotters, AHostsApplicationIsUsedAndOutlivesThem) {
    int argc = 3;
    char name[] = "host";
    char flag[] = "-platform";
    char platform[] = "offscreen";
    char* argv[] = {name, flag, platform, nullptr};
    {
        QCoreApplication withoutWidgets(argc, argv);
        EXPECT_NE(messageOf<std::runtime_error>([] { Plotter refused; }).find("a Plotter needs a QApplication"),
                  std::string::npos);
    }
    QApplication host(argc, argv);
    {
        Plotter plotter;
        redLine(plotter);
        EXPECT_GT(pixelsNear(plotter, kRed), 100);
        EXPECT_EQ(QCoreApplication::instance(), &host);
    }
    EXPECT_EQ(QCoreApplication::instance(), &host);
}

TEST(SeveralPlotters, MadeOnAnotherThreadTheyAnswerEveryThread) {
    std::unique_ptr<Plotter> plotter;
    int redThere = 0;
    std::string startRefused;
    std::thread worker([&] {
        plotter = std::make_unique<Plotter>();
        redLine(*plotter);
        redThere = pixelsNear(*plotter, kRed);
        startRefused = messageOf<std::runtime_error>([&] { plotter->start(); });
    });
    worker.join();
    EXPECT_GT(redThere, 100);
    // Without a display that is the first reason; with one, the thread.
    EXPECT_NE(startRefused.find("o window can be shown"), std::string::npos) << startRefused;

    // From here, the main thread: each call runs on the library's thread, its result and
    // its exceptions come back.
    EXPECT_EQ(pixelsNear(*plotter, kRed), redThere);
    EXPECT_EQ(messageOf<std::runtime_error>([&] { plotter->_grabFrameBuffer(4, 4); }),
              "Cannot activate subplot at row: 4, col: 4, it does not exist.");
    Plotter second;  // joins the library's thread too
    blueLine(second);
    EXPECT_GT(pixelsNear(second, kBlue), 100);
    std::thread([&] { plotter.reset(); }).join();
}

TEST(SeveralPlotters, OneOnTheMainThreadAskingForTheLibrarysThreadAnswersEveryThread) {
    PlotterArgs args;
    args.libraryThread = true;
    auto plotter = std::make_unique<Plotter>(args);
    EXPECT_TRUE(plotter->runsOnLibraryThread());
    redLine(*plotter);
    int redElsewhere = 0;
    std::thread([&] {
        Plotter beside;  // joins it, from another thread
        blueLine(beside);
        redElsewhere = pixelsNear(*plotter, kRed);
        EXPECT_GT(pixelsNear(beside, kBlue), 100);
    }).join();
    EXPECT_GT(redElsewhere, 100);
    EXPECT_NE(messageOf<std::runtime_error>([&] { plotter->start(); }).find("o window can be shown"),
              std::string::npos);
    plotter.reset();
    // The next application, made when none lives, is the main thread's again.
    Plotter next;
    EXPECT_FALSE(next.runsOnLibraryThread());
}

#ifdef KESTREL_TEST_HEADLESS
// Without a window system, every cell of every chart draws with one off-screen context and
// its shader programs; an idle cell gives its frame's memory back and draws the same again.
TEST(SeveralPlotters, OffScreenChartsShareOneContextAndAnIdleChartDrawsTheSameAgain) {
    Plotter first;
    Plotter second;
    redLine(first);
    blueLine(second);
    const auto [before, width, height] = first._grabFrameBuffer(0, 0);
    EXPECT_EQ(&glWidgetAt(first, 0, 0).renderManager()->resources(),
              &glWidgetAt(second, 0, 0).renderManager()->resources());
    EXPECT_GT(pixelsNear(second, kBlue), 100);
    EXPECT_EQ(pixelsNear(second, kRed), 0);
    Plotter::processEvents(800);  // past the idle time: the frame targets go
    const auto [after, widthAfter, heightAfter] = first._grabFrameBuffer(0, 0);
    EXPECT_EQ(std::make_pair(widthAfter, heightAfter), std::make_pair(width, height));
    EXPECT_EQ(after, before);
}
#endif

TEST(SeveralPlotters, OneOnTheMainThreadIsUsedThereOnly) {
    Plotter plotter;
    redLine(plotter);
    std::string refused;
    std::thread([&] { refused = messageOf<std::runtime_error>([&] { plotter._grabFrameBuffer(0, 0); }); }).join();
    EXPECT_NE(refused.find("lives on the process' main thread"), std::string::npos) << refused;
    EXPECT_GT(pixelsNear(plotter, kRed), 100);
}

// The application and what the charts' contexts share outlive the last chart: the next one
// joins them, with the marker images the first one made.
TEST(SeveralPlotters, AChartMadeAfterTheLastClosedJoinsWhatItLeft) {
    const std::vector<int> markerX{2, 5};
    const std::vector<float> markerY{3, 6};
    QCoreApplication* application = nullptr;
    {
        Plotter first;
        redLine(first);
        first.scatter(markerX, markerY);
        first._grabFrameBuffer(0, 0);
        application = QCoreApplication::instance();
        ASSERT_EQ(glWidgetAt(first, 0, 0).renderManager()->resources().markerTextureCount(), 1);
    }
    Plotter next;
    blueLine(next);
    EXPECT_GT(pixelsNear(next, kBlue), 100);
    EXPECT_EQ(QCoreApplication::instance(), application);
    EXPECT_EQ(glWidgetAt(next, 0, 0).renderManager()->resources().markerTextureCount(), 1);
    next.close();

    // Released, the next chart starts afresh.
    Plotter::releaseApplication();
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    Plotter afresh;
    blueLine(afresh);
    EXPECT_GT(pixelsNear(afresh, kBlue), 100);
    EXPECT_EQ(glWidgetAt(afresh, 0, 0).renderManager()->resources().markerTextureCount(), 0);
}

// The main thread's application, kept with no chart, cannot serve another thread: refused
// there until the main thread releases it.
TEST(SeveralPlotters, TheMainThreadsKeptApplicationIsReleasedThereForAnotherThread) {
    { Plotter onMain; }
    std::string refused;
    std::thread([&] { refused = messageOf<std::runtime_error>([] { Plotter elsewhere; }); }).join();
    EXPECT_NE(refused.find("Plotter::releaseApplication()"), std::string::npos) << refused;
    std::thread([] { Plotter::releaseApplication(); }).join();  // not there: nothing happens
    EXPECT_NE(QCoreApplication::instance(), nullptr);

    Plotter::releaseApplication();
    bool redThere = false;
    std::thread([&] {
        Plotter elsewhere;
        redLine(elsewhere);
        redThere = pixelsNear(elsewhere, kRed) > 100;
        EXPECT_TRUE(elsewhere.runsOnLibraryThread());
    }).join();
    EXPECT_TRUE(redThere);
}

// A child fork()ed while the parent's chart lives starts afresh; the parent's chart is not
// the child's to use.
TEST(SeveralPlotters, AForkedChildMakesChartsOfItsOwn) {
    Plotter parent;
    blueLine(parent);
    ASSERT_GT(pixelsNear(parent, kBlue), 100);
    const pid_t child = fork();
    if (child == 0) {
        int status = 0;
        try {
            parent._grabFrameBuffer(0, 0);
            status |= 1;
        } catch (const std::runtime_error& e) {
            status |= std::string(e.what()).find("fork()ed") == std::string::npos ? 2 : 0;
        }
        for (int round = 0; round < 2; ++round) {
            Plotter own;
            redLine(own);
            status |= pixelsNear(own, kRed) > 100 ? 0 : 4;
        }
        _exit(status);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the inherited chart answered, 2: not refused as inherited, 4: no chart";
    EXPECT_GT(pixelsNear(parent, kBlue), 100);
}

// Forked with only the kept application of closed charts, a child makes its own and ends
// through exit(), which must not wait for the driver threads of the parent's.
TEST(SeveralPlotters, AChildForkedAfterTheLastChartClosedMakesItsOwnAndExits) {
    {
        Plotter closedBeforeFork;
        blueLine(closedBeforeFork);
        ASSERT_GT(pixelsNear(closedBeforeFork, kBlue), 100);
    }
    const pid_t child = fork();
    if (child == 0) {
        int status = 0;
        for (int round = 0; round < 2; ++round) {
            Plotter own;
            redLine(own);
            status |= pixelsNear(own, kRed) > 100 ? 0 : 1;
        }
        std::exit(status);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    Plotter parentAgain;
    blueLine(parentAgain);
    EXPECT_GT(pixelsNear(parentAgain, kBlue), 100);
}

}  // namespace
