// Keys, mouse and wheel on a real window under Xvfb: the synthesised input's effect on the
// cameras and on captured frames, the crosshair, the value popup and drawn lines.
#include "GlTestSupport.h"
#include "InputDriver.h"

#include "charts/plots/CandlestickPlot.h"
#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "scene/WindowViewportObject.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/CursorOverlay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <functional>

using namespace kestrel;

namespace {

// Builds n candles in which open and close always lie strictly between low and high. The base
// swings between 90 and 110, the close is one above it at even indices and one below at odd ones,
// and the extremes are two away. Candle 0 opens at 100, closes at 101, with high 102 and low 98.
struct Candles {
    explicit Candles(int n) {
        for (int i = 0; i < n; ++i) {
            const float base = 100.0f + 10.0f * std::sin(i * 0.1f);
            open.push_back(base);
            close.push_back(base + (i % 2 == 0 ? 1.0f : -1.0f));
            high.push_back(base + 2.0f);
            low.push_back(base - 2.0f);
        }
    }
    // One index is one candle across the four vectors, and n is their common length. The tests
    // index them with the cursor's tick index.
    std::vector<float> open, high, low, close;
};

// Candles on top, candles (of other values) below, driven through the GL widget.
class InteractionTest : public ::testing::Test, protected InputDriver {
protected:
    // The linked subplot has to exist before the second set of candles is sent to index 1. The
    // closing frame puts the scene through one render before a test reads a camera, the layout or
    // the plots.
    void SetUp() override {
        plotter.addLinkedSubplot(0.4);
        plotter.candlestick(top.open, top.high, top.low, top.close);
        plotter.candlestick(bottom.open, bottom.high, bottom.low, bottom.close, {}, std::nullopt, 1);
        frame();
    }

    // The hook through which the input driver finds its target. The widget is looked up again on
    // each call rather than kept.
    CentralOpenGlWidget& widget() override { return glWidgetAt(plotter, 0, 0); }
    LinkedSubplot& subplot(int idx) { return widget().renderManager()->linkedSubplot(static_cast<std::size_t>(idx)); }
    Camera& camera(int idx = 0) { return subplot(idx).camera(); }
    Frame frame() { return Frame::from(plotter._grabFrameBuffer(0, 0)); }
    ViewportLayout layout() { return viewportOf(plotter).layout(); }

    // A point of the widget (logical pixels from the top left) at a proportion across the
    // plot area and up a linked subplot.
    QPoint at(double xProportion, int subplotIdx, double yProportion) {
        // Works upward from the bottom of the window, as the bands are measured, and then flips to
        // Qt's downward y. Were the window 1000 wide with a margin of 60, an x proportion of 0.5
        // would give 470, since the margin is not part of the plot. Proportions outside 0 to 1 are
        // not clamped.
        const ViewportLayout l = layout();
        // The band's bottom and height are fractions of the available height, so the bottom margin
        // is added once and the band scaled separately.
        const BandProportions band = subplot(subplotIdx).band();
        const double plotWidth = l.windowWidth - l.widthMargin();
        const double up = l.heightMargin() + (band.bottom + yProportion * band.height) * l.availableHeight();
        return QPoint(static_cast<int>(std::lround(xProportion * plotWidth)),
                      static_cast<int>(std::lround(l.windowHeight - up)));
    }

    Plotter plotter{wide()};
    // With 300 candles the x values run from 0 to 299, which the expected limits of the reset test
    // depend on.
    const Candles top{300};
    const Candles bottom{300};

private:
    // Static, so that it can supply the plotter's arguments while the fixture is still being
    // constructed.
    static PlotterArgs wide() {
        PlotterArgs args;
        args.width = 1000;
        args.height = 700;
        return args;
    }
};

// Each case holds one key for three frames and compares every frame with the one before it, so a
// key that acted only on its press would fail from the second frame on. The view is not reset
// between cases; the expectations are relative for that reason.
TEST_F(InteractionTest, HeldKeysMoveTheViewOncePerFrame) {
    const double speed = 0.01 * CameraSettings{}.keyPanSpeed;
    const double zoom = 0.01 * CameraSettings{}.keyZoomSpeed;
    // A pinned y axis is fitted to the data again every frame, which would undo what W does. Only
    // the lower subplot is unpinned, and the cursor rests on it for all the cases.
    subplot(1).pinYAxis(false);
    moveTo(at(0.5, 1, 0.5));
    struct View {
        double xMin, xMax, yMin, yMax;
    };
    struct Case {
        int key;
        int subplotIdx;
        // The view of that subplot after one frame, from the one before.
        std::function<void(const View& before, const Camera& after, double aspect)> check;
    };
    // A shifts the x range by a fraction of its width, Z divides the width by one plus the zoom
    // step, and W shifts y by a fraction of its height scaled by the aspect ratio. Were the pan
    // step 0.02 and the width 300, A would lower xMin by 6 in each frame.
    const Case cases[] = {
        {Qt::Key_A, 0,
         [&](const View& b, const Camera& a, double) {
             EXPECT_NEAR(a.xMin(), b.xMin - speed * (b.xMax - b.xMin), 1e-9);
         }},
        {Qt::Key_Z, 1,
         [&](const View& b, const Camera& a, double) {
             EXPECT_NEAR(a.xMax() - a.xMin(), (b.xMax - b.xMin) / (1.0 + zoom), 1e-9);
         }},
        {Qt::Key_W, 1,
         [&](const View& b, const Camera& a, double aspect) {
             EXPECT_NEAR(a.yMin(), b.yMin + speed * aspect * (b.yMax - b.yMin), 1e-9);
         }},
    };
    for (const Case& c : cases) {
        key(c.key, true);
        for (int f = 0; f < 3; ++f) {
            // A reference to the live camera, so the same name reads the new view once the frame
            // is drawn. The old limits have to be copied out before that.
            const Camera& cam = camera(c.subplotIdx);
            const View before{cam.xMin(), cam.xMax(), cam.yMin(), cam.yMax()};
            const double aspect = cam.getAspectRatio();
            const double topYMin = camera(0).yMin();
            frame();
            c.check(before, cam, aspect);
            // A and Z alter the x range, to which the pinned upper scale may be fitted anew, so
            // its y is compared for W alone.
            if (c.key == Qt::Key_W) {
                EXPECT_DOUBLE_EQ(camera(0).yMin(), topYMin) << "only the hovered subplot moves in y";
            }
        }
        key(c.key, false);
        // Read after the release, so the next frame would reveal a key still counted as held.
        const double xMin = camera(0).xMin();
        frame();
        EXPECT_DOUBLE_EQ(camera(0).xMin(), xMin) << "released: nothing moves";
    }
}

// Pans away from the data first, so that R has something to undo. The limits are compared before
// any further frame, which means the key has to act at once and on both linked cameras.
TEST_F(InteractionTest, ResetShowsAllDataAndTheTicksStartAfresh) {
    key(Qt::Key_A, true);
    for (int f = 0; f < 5; ++f) {
        frame();
    }
    key(Qt::Key_A, false);
    moveTo(at(0.5, 0, 0.5));
    tap(Qt::Key_R);
    // The view reaches 0.75 beyond the first and last candle: 300 candles at 0 to 299 give a range
    // from -0.75 to 299.75.
    const double pad = 0.75;
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(camera(i).xMin(), -pad);
        EXPECT_DOUBLE_EQ(camera(i).xMax(), 299.0 + pad);
    }
    frame();
    // Counted after a frame with the new view. A range is asked for rather than an exact number,
    // so ticks left over from the panned view would show as too many and missing ones as too few.
    const auto shown = static_cast<int>(subplot(0).axes().xTicks().size());
    EXPECT_GE(shown, 6);
    EXPECT_LE(shown, 12);
    // Again after more navigation: the same view.
    wheel(at(0.3, 0, 0.5), 2);
    frame();
    tap(Qt::Key_R);
    EXPECT_DOUBLE_EQ(camera(0).xMin(), -pad);
    EXPECT_DOUBLE_EQ(camera(0).xMax(), 299.0 + pad);
}

TEST_F(InteractionTest, EnterCyclesTheHoveredSubplotsCandlesAndGTogglesItsGridlines) {
    // The cast is unchecked and holds only because the fixture adds a candlestick plot first to
    // each subplot. Putting another plot in front would make it undefined behaviour.
    const auto modeOf = [&](int idx) {
        return static_cast<const CandlestickPlot&>(*subplot(idx).plots().plots().front()).mode();
    };
    moveTo(at(0.5, 1, 0.5));
    tap(Qt::Key_Return);
    EXPECT_EQ(modeOf(1), CandlestickMode::noCaps);
    EXPECT_EQ(modeOf(0), CandlestickMode::full);
    // Three pixels above the widget's lower edge no subplot is hovered, so Enter must leave both
    // modes as the previous step left them.
    moveTo(QPoint(5, widget().height() - 3));  // the x-axis margin
    tap(Qt::Key_Enter);
    EXPECT_EQ(modeOf(0), CandlestickMode::full);
    EXPECT_EQ(modeOf(1), CandlestickMode::noCaps);

    const glm::vec4 grid = subplot(0).yAxisSettings().gridlineColor;
    // Limits the count to the upper subplot's plot area, so gridlines of the lower one cannot hide
    // a change.
    const ViewportRect band = layout().linkedSubplotPlotRect(subplot(0).band().bottom, subplot(0).band().height);
    EXPECT_GT(countNear(frame(), band, grid, 2), 500);
    // G acts on the hovered subplot, and the cursor was last in the margin, so it has to be
    // brought back over the upper one first.
    moveTo(at(0.5, 0, 0.5));
    tap(Qt::Key_G);
    // A few pixels of almost the grid's colour may remain from other drawing, so the limit is 50
    // and not zero, still far below the 500 asked for with the grid on.
    EXPECT_LT(countNear(frame(), band, grid, 2), 50);
    tap(Qt::Key_G);
    EXPECT_GT(countNear(frame(), band, grid, 2), 500);
}

// One notch divides the range by 1.24, so a width of 310 would become 250. The x zoom reaches both
// linked cameras, while with Shift only the hovered subplot's y range changes.
TEST_F(InteractionTest, WheelZoomsAboutTheCursorAndNotInTheMargin) {
    const QPoint p = at(0.5, 0, 0.5);
    moveTo(p);
    const double width = camera().xMax() - camera().xMin();
    // The x value below the cursor is the fixed point of the zoom. It is looked up again
    // afterwards at the same proportion and has to be unchanged, which a zoom about the centre
    // would not ensure at other positions.
    const double underCursor = camera().getXValueUnderMouse(widget().cursor().xProportion);
    wheel(p, 1);
    EXPECT_NEAR(camera().xMax() - camera().xMin(), width / 1.24, 1e-9);
    EXPECT_NEAR(camera(1).xMax() - camera(1).xMin(), width / 1.24, 1e-9);
    EXPECT_NEAR(camera().getXValueUnderMouse(widget().cursor().xProportion), underCursor, 1e-9);

    const double zoomed = camera().xMax() - camera().xMin();
    wheel(QPoint(p.x(), widget().height() - 3), 1);  // the x-axis margin
    EXPECT_DOUBLE_EQ(camera().xMax() - camera().xMin(), zoomed);

    // Shift: the hovered subplot's y range only.
    subplot(1).pinYAxis(false);
    // Both heights are taken before the Shift wheel, one to show the change and the other to show
    // that it stays with the hovered subplot.
    const double height = camera(1).yMax() - camera(1).yMin();
    const double topHeight = camera(0).yMax() - camera(0).yMin();
    wheel(at(0.5, 1, 0.5), 1, Qt::ShiftModifier);
    EXPECT_NEAR(camera(1).yMax() - camera(1).yMin(), height / 1.24, 1e-9);
    EXPECT_DOUBLE_EQ(camera(0).yMax() - camera(0).yMin(), topHeight);
    EXPECT_DOUBLE_EQ(camera().xMax() - camera().xMin(), zoomed);
}

TEST_F(InteractionTest, ZoomingWithoutBoundKeepsAFiniteViewThatZoomsBack) {
    subplot(0).pinYAxis(false);
    const QPoint p = at(0.5, 0, 0.5);
    moveTo(p);
    // The signs alternate and the view carries over, so each round starts from the extreme the
    // last one reached. Were every notch to compound its factor of 1.24 freely, 60 rounds of 40
    // would come to about 10 to the power 224, and 60 rounds of 1000 would pass the range of a
    // double.
    for (int notches : {40, -40, 1000, -1000}) {
        for (int i = 0; i < 60; ++i) {
            wheel(p, notches);
            wheel(p, notches, Qt::ShiftModifier);
        }
        const Camera& c = camera();
        EXPECT_TRUE(std::isfinite(c.xMin()) && std::isfinite(c.xMax())) << notches;
        // Finite limits are not enough: at extreme zoom two limits can round to the same number,
        // and a width of zero would make every proportion across the view a division by zero.
        EXPECT_GT(c.xMax() - c.xMin(), 0.0) << notches;
        EXPECT_TRUE(std::isfinite(c.yMin()) && std::isfinite(c.yMax())) << notches;
        EXPECT_GT(c.yMax() - c.yMin(), 0.0) << notches;
        // Draws at the extreme as well, so ticks and labels have to cope with such a range before
        // the next round begins.
        frame();
    }
    // The last round zoomed outward. One more outward notch must still enlarge the height, which
    // shows that the range has not got stuck at its extreme.
    const double height = camera().yMax() - camera().yMin();
    wheel(p, -1, Qt::ShiftModifier);
    EXPECT_GT(camera().yMax() - camera().yMin(), height);
}

TEST_F(InteractionTest, LeftDragPansByTheCursorMovement) {
    subplot(1).pinYAxis(false);
    camera(0).panX(-0.2);  // room to pan back right
    // Moving a camera directly bypasses the widget, so both get the same shift by hand. Otherwise
    // the linked x ranges would differ from the start and the comparison of the two xMin values
    // below would fail.
    camera(1).panX(-0.2);
    const QPoint start = at(0.5, 1, 0.5);
    moveTo(start);
    button(Qt::LeftButton, true);
    frame();  // the first drag frame moves nothing
    const double xMin = camera().xMin();
    const double width = camera().xMax() - camera().xMin();
    const double yMin = camera(1).yMin();
    const double height = camera(1).yMax() - camera(1).yMin();
    const double aspect = camera(1).getAspectRatio();
    const double plotWidth = layout().windowWidth - layout().widthMarginSize;
    const double topYMin = camera(0).yMin();
    // Places the cursor without sending a move event through the driver; the following frame takes
    // up the drag. The offset is 40 pixels left and 10 down, so both minima are expected to rise.
    QCursor::setPos(widget().mapToGlobal(start + QPoint(-40, 10)));
    frame();
    // The view follows the cursor at 0.7 of its movement. On a plot 700 pixels wide, 40 pixels
    // would be 0.7 * 40 / 700 = 0.04 of the width, or 12 units of a view 300 wide.
    EXPECT_NEAR(camera().xMin(), xMin + 0.7 * 40.0 / plotWidth * width, 1e-9);
    EXPECT_NEAR(camera(1).xMin(), camera().xMin(), 1e-9);
    // The vertical step is also divided by the plot's width, with the aspect ratio making up the
    // difference in proportions. Only the lower subplot's y is expected to follow, since the
    // button went down there.
    EXPECT_NEAR(camera(1).yMin(), yMin + 0.7 * 10.0 * aspect / plotWidth * height, 1e-9);
    EXPECT_DOUBLE_EQ(camera(0).yMin(), topYMin) << "y of the pressed subplot only";
    button(Qt::LeftButton, false);
    const double after = camera().xMin();
    // A second movement with the button up: the cursor returns to where it was pressed, and the
    // view must not follow it back.
    QCursor::setPos(widget().mapToGlobal(start));
    frame();
    EXPECT_DOUBLE_EQ(camera().xMin(), after) << "released: the drag is over";
}

TEST_F(InteractionTest, RightDragZoomsAtMost50PixelsPerFrame) {
    const QPoint start = at(0.5, 0, 0.5);
    moveTo(start);
    button(Qt::RightButton, true);
    // The first frame of a drag only takes its starting position, so the width read next is the
    // untouched one.
    frame();
    const double width = camera().xMax() - camera().xMin();
    // Uncapped, 300 pixels at 0.012 each would divide the width by 4.6. Held to 50 pixels the
    // divisor is 1.6, which would turn a width of 300 into 187.5.
    QCursor::setPos(widget().mapToGlobal(start + QPoint(300, 0)));
    frame();
    // 300 px limited to the camera's 50 per step.
    EXPECT_NEAR(camera().xMax() - camera().xMin(), width / (1.0 + 50.0 * 0.012), 1e-9);
    button(Qt::RightButton, false);
}

// The host rebinds and switches off actions: the old input then does nothing, the new one
// what the old did.
TEST_F(InteractionTest, ReboundActionsFollowTheirNewInputAndSwitchedOffOnesStop) {
    moveTo(at(0.5, 0, 0.5));
    // A binding names the trigger, the key where there is one, and the modifiers. The empty
    // binding used for the next action and for the wheel leaves them with no input at all.
    plotter.setKeyBinding(InputAction::panLeft, {InputTrigger::key, 'J', noModifier});
    plotter.setKeyBinding(InputAction::showAll, {});
    plotter.setKeyBinding(InputAction::dragZoom, {InputTrigger::leftButton, 0, controlModifier});
    plotter.setKeyBinding(InputAction::wheelZoomX, {});
    // Returns both limits as a pair so that views can be compared exactly: an input that is
    // switched off may not shift the range even by a rounding error.
    const auto xView = [this] { return std::pair{camera().xMin(), camera().xMax()}; };

    const auto start = xView();
    key(Qt::Key_A, true);
    frame();
    key(Qt::Key_A, false);
    EXPECT_EQ(xView(), start) << "A no longer pans";
    // Qt's key codes for the letters equal their upper-case ASCII codes, so 'J' serves as a key
    // both here and in the binding.
    key('J', true);
    frame();
    key('J', false);
    EXPECT_LT(camera().xMin(), start.first) << "J pans left";

    const auto panned = xView();
    tap(Qt::Key_R);
    frame();
    EXPECT_EQ(xView(), panned) << "R is switched off";
    wheel(at(0.5, 0, 0.5), 3);
    frame();
    EXPECT_EQ(xView(), panned) << "the wheel is switched off";

    // Control and a left drag now zoom: the view narrows instead of sliding.
    key(Qt::Key_Control, true, Qt::ControlModifier);
    // Built by hand so that the press itself carries the Control modifier, which the rebound drag
    // requires. It is delivered synchronously, so an event on the stack is enough.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at(0.5, 0, 0.5)), QPointF(widget().mapToGlobal(at(0.5, 0, 0.5))),
                      Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(&widget(), &press);
    frame();
    QCursor::setPos(widget().mapToGlobal(at(0.5, 0, 0.5) + QPoint(40, 0)));
    frame();
    const double zoomedWidth = camera().xMax() - camera().xMin();
    // A pan would keep the width, apart from rounding. Asking for more than one unit less makes a
    // slide unable to pass as a zoom.
    EXPECT_LT(zoomedWidth, panned.second - panned.first - 1.0) << "a Control+left drag zooms";
    button(Qt::LeftButton, false);
    key(Qt::Key_Control, false);
}

// Control pins zooms to the data's edge in every linked subplot while held, and to the end of
// a zoom drag it was held for.
TEST_F(InteractionTest, ZoomAtTheEdgeLastsWhileControlIsHeldAndToTheEndOfItsDrag) {
    // Reads both cameras together, because the setting has to change in step across the linked
    // subplots.
    const auto atEdge = [this] { return std::pair{camera(0).zoomAtEdge(), camera(1).zoomAtEdge()}; };
    moveTo(at(0.5, 0, 0.5));
    key(Qt::Key_Control, true, Qt::ControlModifier);
    EXPECT_EQ(atEdge(), std::pair(true, true));
    // With no drag under way the release ends the mode immediately, without waiting for a frame.
    key(Qt::Key_Control, false);
    EXPECT_EQ(atEdge(), std::pair(false, false));

    key(Qt::Key_Control, true, Qt::ControlModifier);
    button(Qt::RightButton, true);
    frame();
    // Control goes up before the button does. The mode has to outlast the key here, in contrast to
    // the release above, and end with the button.
    key(Qt::Key_Control, false);
    EXPECT_EQ(atEdge(), std::pair(true, true)) << "the drag keeps it";
    button(Qt::RightButton, false);
    EXPECT_EQ(atEdge(), std::pair(false, false)) << "the drag's end ends it in every linked subplot";
}

TEST_F(InteractionTest, ReadoutsFollowTheViewUnderAStillCursor) {
    // Nothing is read out until the cursor has entered the widget, so without this the popup would
    // stay empty.
    enter();
    const QPoint p = at(0.6, 0, 0.5);
    moveTo(p);
    // What the crosshair and the popup must say now, read from the current views.
    const auto expectCurrent = [&](const char* after) {
        // The cursor keeps its proportions while the view moves beneath it. Drawing first lets the
        // widget bring its readout up to date; the expected values then come from the cameras and
        // not from earlier readings.
        frame();
        const CursorState& c = widget().cursor();
        EXPECT_EQ(c.tickIndex, camera().tickIndexUnderMouse(c.xProportion)) << after;
        EXPECT_DOUBLE_EQ(c.yValue, camera().getYValueUnderMouse(c.yProportion)) << after;
        EXPECT_EQ(c.xLabel, std::to_string(c.tickIndex)) << after;
        // The index is used unchecked, so the cursor has to lie over a candle after every
        // navigation step in this test.
        const auto i = static_cast<std::size_t>(c.tickIndex);
        EXPECT_TRUE(widget().valuePopupText().startsWith(
            "Candles\nOpen: " + CursorOverlay::formatNumber(top.open[i], subplot(0).valueDecimals())))
            << after;
    };
    const int before = widget().cursor().tickIndex;
    key(Qt::Key_A, true);
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    key(Qt::Key_A, false);
    expectCurrent("a key pan");
    // Without a change of candle the checks above could pass on a readout that was never
    // refreshed.
    EXPECT_NE(widget().cursor().tickIndex, before);
    wheel(p, 2);
    expectCurrent("a wheel zoom");
    tap(Qt::Key_R);
    expectCurrent("R");
}

TEST_F(InteractionTest, NothingIsReadOutBeforeTheCursorEnters) {
    CrosshairSettings crosshair;
    // Magenta does not occur elsewhere in the picture, as the zero count below requires, so every
    // such pixel can be put down to the crosshair.
    crosshair.lineColor = std::vector<float>{1.0f, 0.0f, 1.0f};
    plotter.setCrosshairSettings(crosshair);
    widget().setFocus();
    // A navigation key alone, with the focus set but no cursor inside, must not bring up the
    // crosshair or the popup.
    tap(Qt::Key_D);
    const Frame f = frame();
    EXPECT_EQ(countNear(f, {0, 0, f.width, f.height}, {1, 0, 1, 1}, 30), 0);
    EXPECT_TRUE(widget().valuePopupText().isEmpty());
}

TEST_F(InteractionTest, CrosshairAndPopupAppearAtTheCursorWithTheDataUnderIt) {
    CrosshairSettings crosshair;
    crosshair.lineColor = std::vector<float>{1.0f, 0.0f, 1.0f};
    plotter.setCrosshairSettings(crosshair);
    HoverValueSettings hover;
    hover.borderColor = std::vector<float>{0.0f, 1.0f, 1.0f};
    plotter.setHoverValueSettings(hover);
    const Frame plain = frame();
    EXPECT_EQ(countNear(plain, {0, 0, plain.width, plain.height}, {1, 0, 1, 1}, 30), 0) << "hidden until entered";

    enter();
    // Between two datapoints, nearer one of them.
    const Camera& cam = camera(0);
    // Aims at 0.3 past a datapoint: from 179.8 this gives 179.3, nearest to 179. Moving to a whole
    // pixel shifts it a little; were all 300 candles in view over nearly 1000 pixels, half a pixel
    // would be about 0.16, still short of the halfway point.
    const double between = std::floor(cam.getXValueUnderMouse(0.6)) + 0.3;
    const QPoint p = at((between - cam.xMin()) / cam.getViewWidth(), 0, 0.5);
    moveTo(p);
    const int index = widget().cursor().tickIndex;
    const int decimals = subplot(0).valueDecimals();
    // The whole text is compared here, so the order of the four values, the line breaks and the
    // number of decimals are all fixed by this test.
    const QString expected = "Candles\nOpen: " + CursorOverlay::formatNumber(top.open[index], decimals) +
                             "\nHigh: " + CursorOverlay::formatNumber(top.high[index], decimals) +
                             "\nLow: " + CursorOverlay::formatNumber(top.low[index], decimals) +
                             "\nClose: " + CursorOverlay::formatNumber(top.close[index], decimals);
    EXPECT_EQ(widget().valuePopupText(), expected);
    EXPECT_EQ(widget().cursor().xLabel, std::to_string(index));

    const Frame f = frame();
    // The vertical line stands on the datapoint read, not at the cursor between datapoints.
    const int column = PixelMap(plotter, subplot(0)).column(index);
    EXPECT_NEAR(widget().cursor().datapointX * widget().devicePixelRatioF(), column, 1.0);
    // A strip three pixels wide allows for a rounding difference of one column. Only a quarter of
    // the height is required, since the gaps between the dashes leave pixels unpainted.
    EXPECT_GT(countNear(f, {column - 1, 0, 3, f.height}, {1, 0, 1, 1}, 60), f.height / 4) << "dashed vertical line";
    // Rows of a captured frame count from the bottom, while the widget's y counts from the top.
    const int row = f.height - 1 - p.y();
    EXPECT_GT(countNear(f, {0, row - 1, f.width, 3}, {1, 0, 1, 1}, 60), f.width / 4) << "dashed horizontal line";
    // The popup's border lies below and to the left of the cursor.
    EXPECT_GT(countNear(f, {column - 200, row - 120, 200, 120}, {0, 1, 1, 1}, 60), 100);

    // A press hides both; the release shows them again.
    button(Qt::LeftButton, true);
    EXPECT_EQ(countNear(frame(), {0, 0, f.width, f.height}, {1, 0, 1, 1}, 30), 0);
    button(Qt::LeftButton, false);
}

// Over the y axis' margin the crosshair shows only its horizontal line and value, over the x
// axis' margin only its vertical line and date: nothing read from elsewhere.
TEST_F(InteractionTest, OverAnAxisMarginTheCrosshairShowsOnlyWhatThatAxisReads) {
    CrosshairSettings crosshair;
    crosshair.lineColor = std::vector<float>{1.0f, 0.0f, 1.0f};
    plotter.setCrosshairSettings(crosshair);
    enter();
    const ViewportLayout l = layout();
    const double ratio = widget().devicePixelRatioF();
    // Moves the cursor, draws, and reports which lines are visible as a pair, vertical first. It
    // looks for them where they would stand for that position, so a line in the wrong place counts
    // as absent.
    const auto lines = [&](QPoint p) {
        moveTo(p);
        const Frame f = frame();
        const int column = static_cast<int>(std::lround(widget().cursor().datapointX * ratio));
        const int row = f.height - 1 - static_cast<int>(std::lround(p.y() * ratio));
        // Away from the labels and from where the lines cross.
        const bool vertical = countNear(f, {column - 1, f.height / 2, 3, f.height / 4}, {1, 0, 1, 1}, 60) > 5;
        const bool horizontal = countNear(f, {f.width / 8, row - 1, f.width / 4, 3}, {1, 0, 1, 1}, 60) > 5;
        return std::pair{vertical, horizontal};
    };
    const QPoint inside = at(0.3, 0, 0.7);
    EXPECT_EQ(lines(inside), std::pair(true, true));
    // The layout is in device pixels and the mouse position in logical ones, hence the division by
    // the ratio before a few pixels are added to step into the margin.
    const int plotRight = static_cast<int>((l.windowWidth - l.widthMargin()) / ratio);
    EXPECT_EQ(lines(QPoint(plotRight + 5, inside.y())), std::pair(false, true)) << "over the y axis' margin";
    const int plotBottom = static_cast<int>((l.windowHeight - l.heightMargin()) / ratio);
    EXPECT_EQ(lines(QPoint(inside.x(), plotBottom + 4)), std::pair(true, false)) << "over the x axis' margin";
    // The cursor is still where the last call put it, over the x axis' margin. It is over no band
    // there, yet keeps its datapoint and date label.
    EXPECT_FALSE(widget().cursor().overBand);
    EXPECT_EQ(widget().cursor().xLabel, std::to_string(widget().cursor().tickIndex)) << "the date of that column";
}

// The price scale by hand: a drag on the y axis' margin stretches or squeezes that subplot's
// scale and unpins it, so the y keys move it; a double-click there, or A there, pins it to the
// data again. The "auto" mark at the foot of the margin shows which.
TEST_F(InteractionTest, AYAxisMarginDragStretchesThatScaleAndADoubleClickOrAPinsItBack) {
    CrosshairSettings crosshair;
    // The mark is drawn in the crosshair's font colour, so a distinctive one lets it be counted in
    // the margin.
    crosshair.fontColor = std::vector<float>{1.0f, 0.0f, 1.0f};
    plotter.setCrosshairSettings(crosshair);
    enter();
    const ViewportLayout l = layout();
    const double ratio = widget().devicePixelRatioF();
    const int plotRight = static_cast<int>((l.windowWidth - l.widthMargin()) / ratio);
    const QPoint margin(plotRight + 15, at(0.5, 0, 0.6).y());
    // Each call draws a frame, so it also carries out whatever is pending. The count covers the
    // lowest 20 pixels of the margin beside the upper band, and a faint mark falls outside the
    // colour tolerance.
    const auto markPixels = [&] {
        const Frame f = frame();
        // The foot of the top band's y margin, where the mark stands.
        const int bandBottom = static_cast<int>(std::lround(
            l.heightMargin() + subplot(0).band().bottom * l.availableHeight()));
        return countNear(f, {static_cast<int>(l.windowWidth - l.widthMargin()), bandBottom, 
                             static_cast<int>(l.widthMargin()), 20}, {1, 0, 1, 1}, 60);
    };
    const auto range = [this](int idx) { return camera(idx).yMax() - camera(idx).yMin(); };
    moveTo(margin);
    EXPECT_TRUE(widget().cursor().overYAxisMargin);
    // An assertion and not an expectation, since the rest of the test means nothing unless the
    // scale starts out pinned.
    ASSERT_TRUE(subplot(0).yFollowsData());
    EXPECT_GT(markPixels(), 5) << "pinned: a clear mark";

    // Pinned, W changes nothing: the fit wins every frame.
    moveTo(at(0.5, 0, 0.6));
    const double pinnedMin = camera(0).yMin();
    key(Qt::Key_W, true);
    frame();
    key(Qt::Key_W, false);
    EXPECT_DOUBLE_EQ(camera(0).yMin(), pinnedMin);

    moveTo(margin);
    // The fitted height is kept as the measure for the whole test: the stretch, the squeeze and
    // both returns to the pinned state are compared with it.
    const double fitted = range(0);
    const double otherRange = range(1);
    const double xMin = camera(0).xMin();
    button(Qt::LeftButton, true);
    frame();
    // Thirty pixels up divide the range by 1 + 30 * 0.012 = 1.36, so a fitted height of 34 would
    // become 25. The smaller range makes the candles look taller.
    QCursor::setPos(widget().mapToGlobal(margin + QPoint(0, -30)));
    frame();
    EXPECT_FALSE(subplot(0).yFollowsData());
    EXPECT_NEAR(range(0), fitted / (1.0 + 30.0 * 0.012), 1e-9 * fitted) << "up stretches";
    EXPECT_DOUBLE_EQ(camera(0).xMin(), xMin) << "x stays";
    EXPECT_DOUBLE_EQ(range(1), otherRange) << "only that subplot";
    // Squeezed well past the data's range: nothing holds it to the data.
    for (int step = 0; step < 6; ++step) {
        // The cursor stood at -30, so the first step to 20 is 50 pixels, as is each one after it,
        // ending at 270. A frame follows every step because a drag moves the scale once per frame.
        QCursor::setPos(widget().mapToGlobal(margin + QPoint(0, 20 + 50 * step)));
        frame();
    }
    EXPECT_GT(range(0), 2.0 * fitted);
    button(Qt::LeftButton, false);
    EXPECT_EQ(markPixels(), 0) << "by hand: the mark is faint";

    // By hand, W moves it.
    moveTo(at(0.5, 0, 0.6));
    const double handMin = camera(0).yMin();
    key(Qt::Key_W, true);
    frame();
    key(Qt::Key_W, false);
    EXPECT_GT(camera(0).yMin(), handMin);

    moveTo(margin);
    doubleClick();
    // The frame after the double-click gives the restored pinning its chance to fit the scale to
    // the data again.
    frame();
    EXPECT_TRUE(subplot(0).yFollowsData());
    EXPECT_NEAR(range(0), fitted, 1e-6 * fitted) << "fitted again";
    EXPECT_GT(markPixels(), 5);

    // A over the margin pins it as well, and does not pan.
    subplot(0).pinYAxis(false);
    // Doubling the zoom directly on the camera takes the range off the fit. Otherwise the check
    // that A restores it would pass without A having done anything.
    camera(0).zoomY(2.0, camera(0).yMin());
    const double beforeA = camera(0).xMin();
    key(Qt::Key_A, true);
    // Two frames with the key held: a pan would add up over them, so the unchanged xMin shows that
    // A does not pan over the margin at all.
    frame();
    frame();
    key(Qt::Key_A, false);
    EXPECT_TRUE(subplot(0).yFollowsData());
    EXPECT_NEAR(range(0), fitted, 1e-6 * fitted);
    EXPECT_DOUBLE_EQ(camera(0).xMin(), beforeA);
}

// Quantities read out as their axis labels them: the crosshair over a volume subplot compacts.
TEST_F(InteractionTest, TheCrosshairReadsQuantitiesCompactly) {
    // The bars join the candles already in the lower subplot. The upper one has none, so the flag
    // has to follow the hovered subplot and switch back when the cursor returns there.
    const std::vector<float> volumes(300, 4.0e6f);
    plotter.bar(volumes, {}, std::nullopt, 1);
    enter();
    moveTo(at(0.5, 1, 0.5));
    EXPECT_TRUE(widget().cursor().compactValue);
    moveTo(at(0.5, 0, 0.5));
    EXPECT_FALSE(widget().cursor().compactValue);
}

TEST_F(InteractionTest, ThePopupNamesEveryPlotWithTheCandlesFirstAndCtrlSChangesTheLead) {
    // Constant values make the expected text independent of which datapoint the cursor happens to
    // be on.
    std::vector<float> line(300, 101.0f);
    plotter.line(line);
    std::vector<float> bars(300, 7.0f);
    plotter.bar(bars);
    // The names go to the plots in the order they were added: candles, line, bars. The empty last
    // one is what calls up the fallback to the plot's kind.
    plotter.setLegend(std::vector<std::string>{"Price", "Average", ""}, std::nullopt, 0);
    frame();  // the legend is made with the next frame
    enter();
    moveTo(at(0.6, 0, 0.5));
    const QStringList lines = widget().valuePopupText().split('\n');
    // One line for the candles' name, four for their prices and one each for the line and the
    // bars. The assertion also guards the indexing below.
    ASSERT_EQ(lines.size(), 7);
    // The readouts show the decimals the candles' values need.
    const auto value = [this](double v) { return CursorOverlay::formatNumber(v, subplot(0).valueDecimals()); };
    EXPECT_EQ(lines[0], "Price");
    EXPECT_TRUE(lines[1].startsWith("Open: "));
    EXPECT_EQ(lines[5], "Average: " + value(101.0));
    EXPECT_EQ(lines[6], "Bars: " + value(7.0)) << "an empty legend name: the plot's kind";
    // Ctrl+S: the plot added before the lead leads; from the oldest it wraps to the newest.
    key(Qt::Key_S, true, Qt::ControlModifier);
    key(Qt::Key_S, false, Qt::ControlModifier);
    // The candles led at first and are the oldest plot, so the first Ctrl+S wraps round to the
    // bars, the newest. The second goes one back to the line. In both cases the candles come
    // directly after the lead.
    EXPECT_TRUE(widget().valuePopupText().startsWith("Bars: " + value(7.0) + "\nPrice\n"));
    key(Qt::Key_S, true, Qt::ControlModifier);
    key(Qt::Key_S, false, Qt::ControlModifier);
    EXPECT_TRUE(widget().valuePopupText().startsWith("Average: " + value(101.0) + "\nPrice\n"));
    // Only under the mouse: the plots near the cursor alone.
    HoverValueSettings near;
    near.displayMode = DisplayMode::onlyUnderMouse;
    plotter.setHoverValueSettings(near);
    // Whether another plot counts as near is left open, so an empty popup is accepted too. What
    // must not appear is the bars, whose value of 7 is far from the candles' prices.
    EXPECT_TRUE(widget().valuePopupText().isEmpty() || !widget().valuePopupText().contains("Bars"));
}

TEST(PopupNumbers, StayReadableAtEveryMagnitude) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // Ordinary values keep the decimals asked for, and negative zero loses its sign. A value that
    // fixed decimals would misstate, such as 0.004 at two decimals, is written in short form
    // instead, and very large ones get an exponent.
    const Case cases[] = {
        {101.5, 2, "101.50"},    {-0.0, 2, "0.00"},         {-0.00001, 2, "-1e-05"},
        {0.004, 2, "0.004"},     {1.23456e12, 2, "1.23456e+12"}, {-2.5, 3, "-2.500"},
        {0.0, 3, "0.000"},       {-0.0004, 3, "-0.0004"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CursorOverlay::formatNumber(c.value, c.decimals).toStdString(), c.text) << c.value;
    }
}

TEST_F(InteractionTest, TwoMClicksDrawALineThatMovesWithTheData) {
    DrawLineSettings settings;
    settings.color = std::vector<float>{0.0f, 0.8f, 0.0f};
    settings.linewidth = 1.0f;
    plotter.setDrawLineSettings(settings);
    key(Qt::Key_M, true);
    const QPoint a = at(0.2, 0, 0.3);
    const QPoint b = at(0.6, 0, 0.7);
    // The clicks' work runs in the next frame, with the cursor as it is then.
    moveTo(a);
    // A copy, because the cursor's state changes with the next move while the line's end has to be
    // compared with what it was at the click.
    const CursorState atA = widget().cursor();
    click();
    frame();
    moveTo(b);
    const CursorState atB = widget().cursor();
    frame();
    click();
    // M goes up before the frame that carries out the second click. The line must still be
    // completed, so the clicks count as made while the key was down.
    key(Qt::Key_M, false);
    frame();
    ASSERT_EQ(subplot(0).drawnLineRenderers().size(), 1u);
    // The four numbers are x and y of the first click followed by x and y of the second.
    const auto points = subplot(0).drawnLineRenderers().front()->points();
    EXPECT_DOUBLE_EQ(points[0], atA.xValue);
    EXPECT_DOUBLE_EQ(points[1], atA.yValue);
    EXPECT_DOUBLE_EQ(points[2], atB.xValue);
    EXPECT_DOUBLE_EQ(points[3], atB.yValue);

    const glm::vec4 green{0.0f, 0.8f, 0.0f, 1.0f};
    // The clicks at 0.2 and 0.6 across and 0.3 and 0.7 up put the middle of the line at 0.4 and
    // 0.5. A small box around it is searched, which leaves room for rounding and for the line's
    // slope.
    const int midX = static_cast<int>((a.x() + b.x()) / 2 * widget().devicePixelRatioF());
    const int midY = frame().height - 1 - (a.y() + b.y()) / 2;
    EXPECT_GT(countNear(frame(), {midX - 3, midY - 6, 7, 13}, green, 40), 3);

    // Pan the view left by a tenth of its width (y held still): the line moves right on screen.
    // The cursor's overlays stay out of the way.
    HoverValueSettings noPopup;
    noPopup.displayMode = DisplayMode::off;
    plotter.setHoverValueSettings(noPopup);
    CrosshairSettings noCrosshair;
    noCrosshair.on = false;
    plotter.setCrosshairSettings(noCrosshair);
    // Without this the pan would bring a different stretch of data into the fit, and the line
    // could shift vertically as well.
    subplot(0).pinYAxis(false);
    camera().panX(-0.1);
    camera(1).panX(-0.1);
    const Frame panned = frame();
    // A tenth of the plot's width, without the margin, since the pan is a proportion of the view.
    // The old box must then be empty and the shifted one contain the line.
    const int shift = static_cast<int>(std::lround(0.1 * (layout().windowWidth - layout().widthMargin())));
    EXPECT_EQ(countNear(panned, {midX - 3, midY - 6, 7, 13}, green, 40), 0);
    EXPECT_GT(countNear(panned, {midX + shift - 3, midY - 6, 7, 13}, green, 40), 3);
    // Over the line, the popup reports the line's value there.
    plotter.setHoverValueSettings(HoverValueSettings{});
    enter();
    moveTo(at(0.45, 0, 0.5));
    const double x = widget().cursor().xValue;
    // Linear interpolation between the ends. From (60, 95) to (180, 105), x = 135 would give 95 +
    // 75 * 10 / 120 = 101.25. The position 0.45 is within the line, which now spans roughly 0.3 to
    // 0.7 of the view.
    const double value = points[1] + (x - points[0]) * (points[3] - points[1]) / (points[2] - points[0]);
    // The first move only found the x value at this column. The second keeps the column and goes
    // to the height the line has there.
    moveTo(at(0.45, 0, (value - camera().yMin()) / (camera().yMax() - camera().yMin())));
    EXPECT_TRUE(widget().valuePopupText().startsWith(
        "Drawn line: " + CursorOverlay::formatNumber(value, subplot(0).valueDecimals())));
}

TEST_F(InteractionTest, AMagnetSnapsTheCrosshairAndTheLinesDrawnWithIt) {
    CrosshairSettings settings;
    settings.magnet = CrosshairMagnet::ohlc;
    plotter.setCrosshairSettings(settings);
    enter();
    moveTo(at(0.5, 0, 0.5));
    // Stays valid for all the magnet checks on high and low, as they keep the same x proportion
    // and the view does not move.
    const auto i = static_cast<std::size_t>(widget().cursor().tickIndex);
    const double bandPixels = subplot(0).band().height * layout().availableHeight() / widget().devicePixelRatioF();
    // Turns a price plus an offset in logical pixels into the proportion that at() expects. A
    // positive offset is upward, and division by the band's height makes the distance independent
    // of the price scale.
    const auto near = [&](double value, double pixels) {
        return (value - camera().yMin()) / (camera().yMax() - camera().yMin()) + pixels / bandPixels;
    };
    moveTo(at(0.5, 0, near(top.high[i], 4.0)));
    // Exact equality, because a snapped cursor takes over the candle's value itself and not one
    // calculated back from a pixel.
    EXPECT_EQ(widget().cursor().yValue, top.high[i]) << "four pixels above the high: on it";
    moveTo(at(0.5, 0, near(top.low[i], -3.0)));
    EXPECT_EQ(widget().cursor().yValue, top.low[i]);
    moveTo(at(0.5, 0, near(top.high[i], 40.0)));
    EXPECT_GT(widget().cursor().yValue, top.high[i]) << "far from every value: the cursor's own";

    settings.magnet = CrosshairMagnet::tick;
    plotter.setCrosshairSettings(settings);
    moveTo(at(0.5, 0, 0.37));
    const double step = subplot(0).priceStep();
    const double price = widget().cursor().yValue;
    // A price on the step divides into it without remainder, so the quotient must be nearly whole.
    // The tolerance covers only floating-point error in the division.
    EXPECT_NEAR(price / step, std::round(price / step), 1e-6) << price << " on the step " << step;
    tap(Qt::Key_H);
    frame();
    ASSERT_EQ(plotter.drawnLines().size(), 1u);
    // The drawn line takes the price the crosshair showed, so what is stored is the snapped value
    // and not the raw cursor position.
    EXPECT_EQ(plotter.drawnLines()[0].y0, price) << "the line stores the snapped price";
}

TEST_F(InteractionTest, HDrawsAPriceLineAndDeleteRemovesTheLineUnderTheCursor) {
    enter();
    moveTo(at(0.5, 0, 0.4));
    // Read before the key is pressed, as the line has to take the price shown at that moment.
    const double price = widget().cursor().yValue;
    tap(Qt::Key_H);
    frame();
    ASSERT_EQ(plotter.drawnLines().size(), 1u);
    EXPECT_EQ(plotter.drawnLines()[0].kind, DrawnLineKind::price);
    EXPECT_DOUBLE_EQ(plotter.drawnLines()[0].y0, price);
    // Its values of 1 to 2 are far from the candles' prices, so it is not under the cursor. Being
    // the newer line, it would be the one removed if age alone decided.
    plotter.addDrawnLine({DrawnLineKind::trend, 10.0, 1.0, 20.0, 2.0});
    // Over the price line: that one goes, though the trend line is newer.
    tap(Qt::Key_Delete);
    frame();
    ASSERT_EQ(plotter.drawnLines().size(), 1u);
    EXPECT_EQ(plotter.drawnLines()[0].kind, DrawnLineKind::trend);
    // Elsewhere: the newest goes.
    moveTo(at(0.5, 0, 0.9));
    // Backspace does the same as Delete. With no line under the cursor it falls back to the
    // newest, here the only one left.
    tap(Qt::Key_Backspace);
    frame();
    EXPECT_TRUE(plotter.drawnLines().empty());
}

TEST_F(InteractionTest, FocusOutReleasesHeldKeys) {
    key(Qt::Key_A, true);
    frame();
    // No release of A is ever sent. Losing the focus has to clear the held key, or the view would
    // go on panning with nobody at the keyboard.
    focusOut();
    const double xMin = camera().xMin();
    frame();
    EXPECT_DOUBLE_EQ(camera().xMin(), xMin);
    EXPECT_FALSE(widget().anyKeyHeld());
}

// Input anywhere, in any state, never ends the process or reads outside the data.
TEST(InteractionEdges, InputOverEmptyAndOutlyingPlacesIsHarmless) {
    struct Case {
        const char* what;
        std::function<void(Plotter&)> setUp;
    };
    // Only three points, so most positions visited below lie beyond the data and an index taken
    // from the cursor has to be kept within it.
    const std::vector<float> y{1, 2, 3};
    const Case cases[] = {
        {"no plots", [](Plotter&) {}},
        {"an empty linked subplot", [&](Plotter& p) {
             p.line(y);
             p.addLinkedSubplot(0.5);
         }},
        {"a line without candles", [&](Plotter& p) { p.line(y); }},
    };
    for (const Case& c : cases) {
        // A new plotter for each case, so that held keys, drawn lines or a shifted view cannot
        // carry over from the one before.
        Plotter plotter;
        c.setUp(plotter);
        CentralOpenGlWidget& gl = glWidgetAt(plotter, 0, 0);
        // Accepts temporaries: delivery is synchronous, so the event lives until the widget has
        // dealt with it.
        const auto send = [&](QEvent&& event) { QCoreApplication::sendEvent(&gl, &event); };
        // Sets the real cursor as well as sending the event, so code that asks for the cursor's
        // position and code that uses the event's agree.
        const auto move = [&](QPoint p) {
            QCursor::setPos(gl.mapToGlobal(p));
            send(QMouseEvent(QEvent::MouseMove, p, gl.mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier));
        };
        const auto keyTap = [&](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            send(QKeyEvent(QEvent::KeyPress, k, m));
            send(QKeyEvent(QEvent::KeyRelease, k, m));
        };
        const auto press = [&](QPoint p, QEvent::Type type) {
            send(QMouseEvent(type, p, gl.mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        };
        send(QEnterEvent(QPointF(), QPointF(), QPointF()));
        // Far outside on the left and right, in or near the lower margin, and inside the plot.
        // Each point gets the full round of keys, wheel, popup and drawing, and the view it leaves
        // is the start for the next.
        for (const QPoint p : {QPoint(-500, 100), QPoint(5000, 100), QPoint(100, gl.height() - 20),
                               QPoint(gl.width() / 2, gl.height() - 40), QPoint(100, 50)}) {
            move(p);
            keyTap(Qt::Key_Return);
            keyTap(Qt::Key_G);
            keyTap(Qt::Key_S, Qt::ControlModifier);
            keyTap(Qt::Key_R);
            // Qt counts 120 per wheel notch, so 1200 is ten notches in a single event.
            send(QWheelEvent(p, gl.mapToGlobal(p), QPoint(), QPoint(0, 1200), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false));
            // The results of this call and the capture after it are dropped on purpose: reaching
            // the next line is what is being tested.
            gl.valuePopupText();
            Frame::from(plotter._grabFrameBuffer(0, 0));
        }
        // Drawing a line while the cursor leaves every subplot.
        send(QKeyEvent(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier));
        move(QPoint(100, 100));
        press(QPoint(100, 100), QEvent::MouseButtonPress);
        press(QPoint(100, 100), QEvent::MouseButtonRelease);
        // The first click has begun a line. The cursor now goes to the bottom margin and then out
        // of the widget, so the pending work is drawn with no subplot beneath it.
        move(QPoint(100, gl.height() - 5));
        send(QEvent(QEvent::Leave));
        Frame::from(plotter._grabFrameBuffer(0, 0));
        send(QKeyEvent(QEvent::KeyRelease, Qt::Key_M, Qt::NoModifier));
        EXPECT_TRUE(gl.valuePopupText().isEmpty()) << c.what << ": the cursor left";
        // Covers the subplots without plots too, where no data gives the range and the limits
        // still have to be finite.
        for (const auto& subplot : gl.renderManager()->linkedSubplots()) {
            const Camera& camera = subplot->camera();
            EXPECT_TRUE(std::isfinite(camera.xMax() - camera.xMin())) << c.what;
            EXPECT_TRUE(std::isfinite(camera.yMax() - camera.yMin())) << c.what;
        }
    }
}

}  // namespace

namespace {

// A 2x2 grid whose last cell holds three linked panes: with the cursor near every edge and
// corner of every pane, the popup is drawn whole inside the pane under the cursor.
class GridSweep : public ::testing::Test, protected InputDriver {
protected:
    // This cell is added in the body of the test, so the driver's input helpers may be used only
    // after that.
    CentralOpenGlWidget& widget() override { return glWidgetAt(plotter, 1, 1); }
    Plotter plotter;
};

TEST_F(GridSweep, ThePopupStaysInsideItsPaneAtEveryEdgeAndCorner) {
    plotter.addSubplot(0, 1, 1, 1);
    plotter.addSubplot(1, 0, 1, 1);
    plotter.addSubplot(1, 1, 1, 1);
    // Directs the calls that follow to the last cell. Without it the linked panes and plots would
    // not end up in the widget the test drives.
    plotter.setActiveSubplot(1, 1);
    plotter.addLinkedSubplot(0.3);
    plotter.addLinkedSubplot(0.3);
    const Candles c(200);
    plotter.candlestick(c.open, c.high, c.low, c.close);
    plotter.line(c.close, {}, std::nullopt, 1);
    plotter.bar(c.high, {}, std::nullopt, 2);
    HoverValueSettings hover;
    hover.borderColor = std::vector<float>{0.0f, 1.0f, 1.0f};
    plotter.setHoverValueSettings(hover);
    // Draws once before the layout is read, so that the pane rectangles used below belong to a
    // scene with all its panes and plots.
    Frame::from(plotter._grabFrameBuffer(1, 1));
    enter();
    const RenderManager& scene = *widget().renderManager();
    const ViewportLayout l = scene.viewport().layout();
    const double ratio = widget().devicePixelRatioF();
    for (std::size_t idx = 0; idx < scene.numLinkedSubplots(); ++idx) {
        const BandProportions band = scene.linkedSubplots()[idx]->band();
        const ViewportRect pane = l.linkedSubplotPlotRect(band.bottom, band.height);
        for (double px : {0.01, 0.5, 0.99}) {
            for (double py : {0.03, 0.5, 0.97}) {
                // The pane is measured in device pixels from the bottom, so y is flipped against
                // the window's height and both coordinates are divided by the ratio to get a
                // widget position.
                const QPoint at(static_cast<int>((pane.x + px * pane.width) / ratio),
                                static_cast<int>((l.windowHeight - (pane.y + py * pane.height)) / ratio));
                moveTo(at);
                const Frame f = Frame::from(plotter._grabFrameBuffer(1, 1));
                const int inside = countNear(f, pane, {0, 1, 1, 1}, 40);
                // Counts the border's colour over the whole frame. One border pixel outside the
                // pane makes this larger than the count within, which is how a popup crossing an
                // edge is caught.
                const int all = countNear(f, {0, 0, f.width, f.height}, {0, 1, 1, 1}, 40);
                // The equality below would also hold with no popup at all, both counts being zero,
                // so some border has to be visible first.
                EXPECT_GT(inside, 20) << "pane " << idx << " at " << px << "," << py;
                EXPECT_EQ(all, inside) << "pane " << idx << " at " << px << "," << py;
            }
        }
    }
}

}  // namespace
