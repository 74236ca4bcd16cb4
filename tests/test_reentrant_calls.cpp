// Calls a chart cannot take where they come from: a close() from its own callback, a capture
// inside its view callback, and calls from other threads racing its close().
#include "GlTestSupport.h"
#include "ThrownMessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace kestrel;

namespace {

const std::vector<float> kValues = [] {
    std::vector<float> values(100);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<float>(i % 17);
    }
    return values;
}();

// Its first view drawn, so that the next one is a change the view callback hears.
void drawn(Plotter& plotter) {
    plotter.line(kValues);
    plotter._grabFrameBuffer(0, 0);
}

}  // namespace

TEST(ReentrantCalls, ACloseFromItsOwnViewCallbackIsRefusedAndTheChartStaysWhole) {
    Plotter plotter;
    drawn(plotter);
    std::string refused;
    int told = 0;
    plotter.onViewChange([&](const ViewEvent&) {
        ++told;
        refused = messageOf<std::runtime_error>([&] { plotter.close(); });
    });
    plotter.setXView(10, 40);
    // The capture tells the view it drew, inside savePng's render.
    const std::vector<unsigned char> png = plotter.pngBytes();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(refused, "The chart cannot be closed from its own callback: close it once the callback has returned.");
    EXPECT_FALSE(plotter.closed());
    EXPECT_GT(png.size(), 1000u);
    EXPECT_EQ(plotter.xView().first, 10);
    plotter.close();
    EXPECT_TRUE(plotter.closed());
}

TEST(ReentrantCalls, ACaptureInsideTheViewCallbackIsToldLaterNeverWithinIt) {
    Plotter plotter;
    drawn(plotter);
    int depth = 0;
    int deepest = 0;
    int told = 0;
    plotter.onViewChange([&](const ViewEvent&) {
        ++told;
        deepest = std::max(deepest, ++depth);
        // A callback that moves the view and captures it each time it hears of it.
        plotter.setXView(5 + told % 7, 50);
        plotter._grabFrameBuffer(0, 0);
        --depth;
    });
    plotter.setXView(10, 40);
    plotter._grabFrameBuffer(0, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) {
        Plotter::processEvents(10);
    }
    EXPECT_EQ(deepest, 1);
    // The views the callback sets are its own: not told back, so it settles.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(plotter.xView().first, 6);
}

TEST(ReentrantCalls, CallsFromOtherThreadsRacingCloseSucceedOrSayItIsClosed) {
    for (int round = 0; round < 5; ++round) {
        PlotterArgs args;
        args.libraryThread = true;  // every thread may call it
        Plotter plotter(args);
        plotter.line(kValues);
        std::atomic<bool> stop{false};
        std::atomic<int> answered{0};
        std::atomic<int> closedSeen{0};
        std::vector<std::string> other;
        std::vector<std::thread> callers;
        std::mutex otherMutex;
        for (int t = 0; t < 3; ++t) {
            callers.emplace_back([&] {
                for (int i = 0; i < 200 && !stop; ++i) {
                    try {
                        plotter.setXView(i % 50, 60);
                        plotter._grabFrameBuffer(0, 0);
                        ++answered;
                    } catch (const std::runtime_error& e) {
                        if (std::string(e.what()) == "This Plotter is closed: make a new one.") {
                            ++closedSeen;
                            return;
                        }
                        const std::lock_guard<std::mutex> lock(otherMutex);
                        other.emplace_back(e.what());
                    }
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 10 * round));
        plotter.close();
        stop = true;
        for (std::thread& caller : callers) {
            caller.join();
        }
        EXPECT_TRUE(other.empty()) << other.front();
        EXPECT_GT(answered.load() + closedSeen.load(), 0);
        EXPECT_EQ(messageOf<std::runtime_error>([&] { plotter.line(kValues); }), "This Plotter is closed: make a new one.");
    }
}
