// A chart of a million candles driven through thousands of random pans, zooms, resets,
// mode cycles, crosshair moves and drawn lines (fixed seed): after every step the view
// stays finite and ordered and a capture succeeds; at the end resident memory has not
// grown beyond a small bound. KESTREL_SOAK_SECONDS runs it for that long instead of the
// short default (scripts/soak.sh).
#include "GlTestSupport.h"
#include "InputDriver.h"

#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"

#include "../benchmarks/ResidentMemory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

using namespace kestrel;

namespace {

// Sends seeded random input to a plotter and checks the outcome after each step. The fixture
// builds the series and then the plotter, and SetUp adds the plots and draws a first frame. The
// test then loops: step() performs one action and returns its name, capture() renders a frame, and
// expectSoundViews() reads the cameras and puts that name in its failure message. The steps share
// one generator, so adding or removing a single draw changes the whole sequence after it.
constexpr int kCandles = 1'000'000;
// Must stay above 100, the step at which the test reads its memory baseline; 400 leaves 300 steps
// to measure.
constexpr int kShortSteps = 400;

struct Series {
    Series() {
        std::mt19937 random(11);
        std::normal_distribution<float> step(0.0f, 1.0f);
        float price = 1000.0f;
        for (int i = 0; i < kCandles; ++i) {
            const float o = price;
            // The floor of 1 keeps a long fall from taking opens and closes to zero or below. Lows
            // are not floored: a body bottom of 1 with a wick of 1.2 gives -0.2.
            price = std::max(1.0f, price + step(random));
            open.push_back(o);
            close.push_back(price);
            high.push_back(std::max(o, price) + std::abs(step(random)));
            low.push_back(std::min(o, price) - std::abs(step(random)));
            volume.push_back(100.0f + std::abs(step(random)) * 50.0f);
        }
    }
    std::vector<float> open, high, low, close, volume;
};

class NavigationSoak : public ::testing::Test, protected InputDriver {
protected:
    void SetUp() override {
        plotter.addLinkedSubplot(0.25);
        plotter.candlestick(data.open, data.high, data.low, data.close);
        plotter.bar(data.volume, {}, std::nullopt, 1);
        capture();
    }

    CentralOpenGlWidget& widget() override { return glWidgetAt(plotter, 0, 0); }
    Frame capture() { return Frame::from(plotter._grabFrameBuffer(0, 0)); }

    // Reads the widget's size on each call. At 1000 by 700, x runs from -40 to 1040 and y from -40
    // to 740, so about five points in six fall inside.
    QPoint anywhere() {
        // Mostly over the plots, now and then in the margins or outside the widget.
        std::uniform_int_distribution<int> x(-40, widget().width() + 40);
        std::uniform_int_distribution<int> y(-40, widget().height() + 40);
        // Braces evaluate left to right, so x is drawn before y.
        return {x(random), y(random)};
    }

    // One random action of a user; held keys and drags last a few frames.
    std::string step() {
        static const int heldKeys[] = {Qt::Key_A, Qt::Key_D, Qt::Key_Z, Qt::Key_C,
                                       Qt::Key_W, Qt::Key_S, Qt::Key_Q, Qt::Key_E};
        // Both bounds are inclusive: twelve equally likely values, of which drags take two (7 and
        // 8) and the default only 11.
        std::uniform_int_distribution<int> action(0, 11);
        std::uniform_int_distribution<int> frames(1, 6);
        switch (action(random)) {
            case 0: {
                // The bounds 0 to 7 index heldKeys, so they must change with its length.
                const int k = heldKeys[std::uniform_int_distribution<int>(0, 7)(random)];
                key(k, true);
                for (int i = frames(random); i > 0; --i) {
                    capture();
                }
                // Released before returning, so no key stays down into the next step.
                key(k, false);
                return "held key";
            }
            case 1:
                tap(Qt::Key_R);
                return "reset";
            case 2:
                moveTo(anywhere());
                tap(random() % 2 ? Qt::Key_Return : Qt::Key_X);
                return "mode cycle";
            case 3:
                moveTo(anywhere());
                tap(Qt::Key_G);
                return "gridlines";
            case 4:
                key(Qt::Key_S, true, Qt::ControlModifier);
                key(Qt::Key_S, false, Qt::ControlModifier);
                return "popup cycle";
            case 5:
                wheel(anywhere(), std::uniform_int_distribution<int>(-6, 6)(random));
                return "wheel";
            case 6:
                wheel(anywhere(), std::uniform_int_distribution<int>(-3, 3)(random), Qt::ShiftModifier);
                return "shift wheel";
            case 7:
            case 8: {
                const Qt::MouseButton b = random() % 2 ? Qt::LeftButton : Qt::RightButton;
                moveTo(anywhere());
                button(b, true);
                for (int i = frames(random); i > 0; --i) {
                    moveTo(anywhere());
                    capture();
                }
                button(b, false);
                return b == Qt::LeftButton ? "left drag" : "right drag";
            }
            case 9:
                moveTo(anywhere());
                // The text is discarded; the call only exercises the lookup at the new cursor
                // position.
                widget().valuePopupText();
                return "crosshair";
            case 10:
                // M stays down across both clicks, which set two independent points.
                key(Qt::Key_M, true);
                moveTo(anywhere());
                click();
                moveTo(anywhere());
                click();
                key(Qt::Key_M, false);
                return "drawn line";
            default:
                focusOut();
                return "focus out";
        }
    }

    // A failed ASSERT_TRUE leaves only this function, so the test's loop goes on. NaN, an infinite
    // edge and a zero-width range fail; 1e30 also catches y values that run away while still
    // finite.
    void expectSoundViews(const std::string& after, int stepNumber) {
        RenderManager& manager = *widget().renderManager();
        for (std::size_t i = 0; i < manager.numLinkedSubplots(); ++i) {
            const Camera& c = manager.linkedSubplot(i).camera();
            const bool sound = std::isfinite(c.xMin()) && std::isfinite(c.xMax()) && std::isfinite(c.yMin()) &&
                               std::isfinite(c.yMax()) && c.xMin() < c.xMax() && c.yMin() < c.yMax() &&
                               std::abs(c.yMin()) < 1e30 && std::abs(c.yMax()) < 1e30;
            ASSERT_TRUE(sound) << "subplot " << i << " after step " << stepNumber << " (" << after << "): x "
                               << c.xMin() << ".." << c.xMax() << ", y " << c.yMin() << ".." << c.yMax();
        }
    }

    // Declared before plotter so that it is destroyed after it: plots that read these vectors in
    // place never outlive them.
    const Series data;
    Plotter plotter{window()};
    std::mt19937 random{2026};

private:
    // Static because it runs in plotter's initializer, before the fixture is fully constructed.
    static PlotterArgs window() {
        PlotterArgs args;
        args.width = 1000;
        args.height = 700;
        return args;
    }
};

TEST_F(NavigationSoak, ViewsStaySoundCapturesSucceedAndMemoryStaysFlat) {
    const char* seconds = std::getenv("KESTREL_SOAK_SECONDS");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds ? std::atoi(seconds) : 0);
    // With the variable set only the clock ends the loop; otherwise only the step count does.
    const auto more = [&](int done) { return seconds ? std::chrono::steady_clock::now() < until : done < kShortSteps; };

    // Memory is read after a warm-up, once every kind of step has made what it keeps.
    long settled = 0;
    int steps = 0;
    for (; more(steps); ++steps) {
        if (steps == 100) {
            settled = residentBytes();
        }
        const std::string what = step();
        const Frame frame = capture();
        ASSERT_EQ(frame.width, widget().width()) << "step " << steps << " (" << what << ")";
        expectSoundViews(what, steps);
    }
    const long grown = residentBytes() - settled;
    std::printf("soak: %d steps, resident memory grew by %.1f MB after the warm-up\n", steps, grown / 1048576.0);
    // 32L << 20 is 33,554,432 bytes. The five series take about 20 MB, so keeping two extra copies
    // would fail. The difference is signed, so shrinking memory passes.
    EXPECT_LT(grown, 32L << 20);
}

}  // namespace
