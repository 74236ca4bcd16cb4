// Views and the crosshair set from code, and what the chart tells the host: clicks, crosshair
// moves and view changes, under Xvfb with real pointer and key events.
#include "GlTestSupport.h"
#include "InputDriver.h"
#include "ThrownMessage.h"

#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "scene/WindowViewportObject.h"
#include "widgets/CentralOpenGlWidget.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>

#include <chrono>
#include <cmath>
#include <vector>

using namespace kestrel;

namespace {

using std::chrono::hours;

// Daily candles from 1 Jan 2020, rising and falling by turns.
struct Daily {
    explicit Daily(int n) {
        for (int i = 0; i < n; ++i) {
            const float base = 100.0f + 5.0f * std::sin(i * 0.05f);
            open.push_back(base);
            close.push_back(base + (i % 2 == 0 ? 1.0f : -1.0f));
            high.push_back(base + 2.0f);
            low.push_back(base - 2.0f);
            dates.push_back(day(i));
        }
    }
    static TimePoint day(int i) { return TimePoint(hours(24 * (18262 + i))); }  // 18262: 2020-01-01
    std::vector<float> open, high, low, close;
    std::vector<TimePoint> dates;
};

class Callbacks : public ::testing::Test, protected InputDriver {
protected:
    void SetUp() override {
        plotter.candlestick(data.open, data.high, data.low, data.close, data.dates);
        frame();
    }
    CentralOpenGlWidget& widget() override { return glWidgetAt(plotter, 0, 0); }
    LinkedSubplot& top() { return subplot(plotter); }
    Frame frame() { return Frame::from(plotter._grabFrameBuffer(0, 0)); }
    // The widget point over datapoint x at value y.
    QPoint over(double x, double y) {
        const ViewportLayout l = viewportOf(plotter).layout();
        const Camera& c = top().camera();
        const double ratio = widget().devicePixelRatioF();
        const double across = (x - c.xMin()) / (c.xMax() - c.xMin()) * (l.windowWidth - l.widthMargin());
        const double up = l.heightMargin() + (y - c.yMin()) / (c.yMax() - c.yMin()) * l.availableHeight();
        return QPoint(static_cast<int>(std::lround(across / ratio)),
                      static_cast<int>(std::lround((l.windowHeight - up) / ratio)));
    }

    Daily data{400};
    Plotter plotter;
};

TEST_F(Callbacks, SetXViewMovesTheViewToTimesBetweenDatapointsAndXViewReadsIt) {
    // Noon of day 100 lies between datapoints: the first one after it, 101.
    plotter.setXView(TimePoint(Daily::day(100) + hours(12)), 250);
    frame();
    const XView view = plotter.xView();
    EXPECT_EQ(view.first, 101);
    EXPECT_EQ(view.last, 250);
    EXPECT_DOUBLE_EQ(view.from, 100.5);
    EXPECT_DOUBLE_EQ(view.to, 250.5);
    EXPECT_EQ(view.firstTime, Daily::day(101));
    EXPECT_EQ(view.lastTime, Daily::day(250));
    // Navigation stays free: a pan moves on from there.
    top().camera().panX(-0.1);
    EXPECT_LT(plotter.xView().from, 100.5);
    // Within x limits, if any.
    plotter.setXLimits(50, 200);
    plotter.setXView(10, 300);
    EXPECT_EQ(plotter.xView().first, 50);
    EXPECT_EQ(plotter.xView().last, 200);
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.setXView(120, 110); }),
              "The x view must be in order: its first datapoint (120) must not come after its last (110).");
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.setXView(400, std::nullopt); }),
              "The x view's first 400 is outside the datapoints of the plot (0 to 399).");
}

TEST_F(Callbacks, SetCrosshairDrawsTheCrosshairAndPopupAtTheDatapointInACapture) {
    CrosshairSettings crosshair;
    crosshair.lineColor = std::vector<float>{1.0f, 0.0f, 1.0f};
    plotter.setCrosshairSettings(crosshair);
    plotter.setXView(300, 399);
    plotter.setCrosshair(350, data.close[350]);
    const Frame f = frame();
    const int column = static_cast<int>(std::lround(widget().cursor().datapointX * widget().devicePixelRatioF()));
    EXPECT_GT(countNear(f, {column - 1, f.height / 2, 3, f.height / 4}, {1, 0, 1, 1}, 60), 5) << "the vertical line";
    EXPECT_EQ(widget().cursor().tickIndex, 350);
    EXPECT_DOUBLE_EQ(widget().cursor().yValue, data.close[350]);
    EXPECT_TRUE(widget().valuePopupText().contains("Close: " + QString::number(data.close[350], 'f', 2)))
        << widget().valuePopupText().toStdString();
    plotter.clearCrosshair();
    const Frame cleared = frame();
    EXPECT_EQ(countNear(cleared, {column - 1, f.height / 2, 3, f.height / 4}, {1, 0, 1, 1}, 60), 0);
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.setCrosshair(std::nullopt, 1.0); }),
              "The crosshair needs a datapoint: give an index, an x label or a time point.");
}

TEST_F(Callbacks, AClickTellsTheDatapointItsTimeAndTheCandlesValues) {
    std::vector<ChartEvent> clicks;
    plotter.onClick([&](const ChartEvent& e) { clicks.push_back(e); });
    plotter.setXView(300, 339);
    frame();
    enter();
    moveTo(over(320.0, data.close[320]));
    click();
    ASSERT_EQ(clicks.size(), 1u);
    const ChartEvent& e = clicks.front();
    EXPECT_EQ(e.index, 320);
    EXPECT_EQ(e.time, Daily::day(320));
    EXPECT_EQ(e.linkedSubplot, 0);
    ASSERT_EQ(e.values.size(), 4u);
    EXPECT_EQ(e.values[0].plot, "Candles");
    EXPECT_EQ(e.values[0].label, "Open");
    EXPECT_DOUBLE_EQ(e.values[0].value, data.open[320]);
    EXPECT_DOUBLE_EQ(e.values[3].value, data.close[320]);
    // A drag is no click.
    button(Qt::LeftButton, true);
    moveTo(over(325.0, data.close[320]));
    button(Qt::LeftButton, false);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(Callbacks, TheCrosshairTellsEachNewDatapointOnce) {
    std::vector<int> moves;
    plotter.onCrosshairMove([&](const ChartEvent& e) { moves.push_back(e.index); });
    plotter.setXView(300, 339);
    frame();
    enter();
    const QPoint at = over(310.0, data.close[310]);
    moveTo(at);
    moveTo(at);  // the same place again: nothing new
    moveTo(over(311.0, data.close[310]));
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves.front(), 310);
    EXPECT_EQ(moves.back(), 311);
}

// Keys, the wheel, R and setXView each tell a changed view once, after the frame; a throwing
// callback is removed and reported, and the chart goes on.
TEST_F(Callbacks, ViewChangesAreToldOncePerFrameAndAThrowingCallbackIsRemoved) {
    std::vector<ViewEvent> views;
    plotter.onViewChange([&](const ViewEvent& e) { views.push_back(e); });
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            frame();
            QCoreApplication::processEvents();
        }
    };
    frames(2);
    EXPECT_TRUE(views.empty()) << "the first view is the chart's own";
    plotter.setXView(100, 200);
    frames(3);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views.back().view.first, 100);
    EXPECT_EQ(views.back().view.firstTime, Daily::day(100));
    enter();
    moveTo(over(150.0, data.close[150]));
    wheel(over(150.0, data.close[150]), 1);
    frames(2);
    EXPECT_EQ(views.size(), 2u) << "the wheel";
    // A held key moves the view every frame (the window draws frames of its own too): each
    // report a view other than the one before.
    key(Qt::Key_A, true);
    frames(3);
    key(Qt::Key_A, false);
    frames(2);
    EXPECT_GE(views.size(), 5u) << "a held key";
    tap(Qt::Key_R);
    frames(2);
    EXPECT_EQ(views.back().view.first, 0) << "R";
    for (std::size_t i = 1; i < views.size(); ++i) {
        EXPECT_NE(views[i].view.from, views[i - 1].view.from) << "report " << i << " told no change";
    }

    std::vector<std::string> errors;
    Plotter::setMessageHandler([&](MessageKind kind, const std::string& text) {
        if (kind == MessageKind::error) {
            errors.push_back(text);
        }
    });
    int calls = 0;
    plotter.onViewChange([&](const ViewEvent&) {
        ++calls;
        throw std::runtime_error("no more history");
    });
    plotter.setXView(10, 20);
    frames(2);
    plotter.setXView(30, 40);
    frames(2);
    Plotter::setMessageHandler(nullptr);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "A view callback threw, and it was removed: no more history");
    EXPECT_EQ(plotter.xView().first, 30) << "the chart went on";
}

// The host loads older history when the view reaches the first datapoint: a callback may
// change the chart.
TEST_F(Callbacks, AViewCallbackCanLoadOlderHistory) {
    Daily older(600);  // 200 more days before: the same days from day 200 of this one
    std::vector<float> open(older.open.begin() + 200, older.open.end());
    open.reserve(600);
    bool loaded = false;
    plotter.onViewChange([&](const ViewEvent& e) {
        if (loaded || e.view.first > 0) {
            return;
        }
        loaded = true;
        // Everything changed from 0: the longer arrays, the view kept on the same days.
        plotter.updateSeries({{older.open.data(), older.high.data(), older.low.data(), older.close.data()}}, 600, 0,
                             std::cref(older.dates));
        plotter.setXView(e.view.first + 200, e.view.last + 200);
    });
    plotter.setXView(0, 50);
    frame();
    QCoreApplication::processEvents();
    frame();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(top().numDatapoints(), 600);
    EXPECT_EQ(plotter.xView().first, 200);
}

}  // namespace
