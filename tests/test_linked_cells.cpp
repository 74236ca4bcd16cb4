// Cells linked by time, under Xvfb with real pointer events: a one-minute cell beside a daily
// one share the crosshair (at the candle holding the instant, or the first bar after it) and
// the span of time in view; an unlinked cell stays put.
#include "GlTestSupport.h"
#include "InputDriver.h"
#include "ThrownMessage.h"

#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "scene/SharedXData.h"
#include "scene/WindowViewportObject.h"
#include "widgets/CentralOpenGlWidget.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <vector>

using namespace kestrel;

namespace {

using std::chrono::hours;
using std::chrono::minutes;

struct Bars {
    void add(TimePoint t, float price) {
        open.push_back(price);
        close.push_back(price + 0.5f);
        high.push_back(price + 1.0f);
        low.push_back(price - 1.0f);
        dates.push_back(t);
    }
    std::vector<float> open, high, low, close;
    std::vector<TimePoint> dates;
};

TimePoint day(int d) { return TimePoint(hours(24 * (19723 + d))); }  // 19723: 2024-01-01

class LinkedCells : public ::testing::Test, protected InputDriver {
protected:
    void SetUp() override {
        for (int d = 0; d < 30; ++d) {
            daily.add(day(d), 100.0f + static_cast<float>(d));
        }
        // Days 10, 11 and 12: 14:30 to 21:00, a bar a minute.
        for (int d = 10; d < 13; ++d) {
            for (int m = 0; m < 390; ++m) {
                minute.add(day(d) + hours(14) + minutes(30 + m), 110.0f + static_cast<float>(m % 7));
            }
        }
        plotter.addSubplot(0, 1, 1, 1);
        plotter.addSubplot(1, 0, 1, 2);
        for (const auto& [cell, bars] : {std::pair{std::pair{0, 0}, &minute}, {{0, 1}, &daily}, {{1, 0}, &daily}}) {
            plotter.setActiveSubplot(cell.first, cell.second);
            plotter.candlestick(bars->open, bars->high, bars->low, bars->close, bars->dates);
        }
        plotter.linkCells({{0, 0}, {0, 1}});
        capture();
    }
    CentralOpenGlWidget& widget() override { return *m_driven; }
    CentralOpenGlWidget& cell(int row, int col) { return glWidgetAt(plotter, row, col); }
    LinkedSubplot& first(int row, int col) { return cell(row, col).renderManager()->linkedSubplot(0); }
    void capture() {
        for (const auto& [row, col] : {std::pair{0, 0}, {0, 1}, {1, 0}}) {
            plotter._grabFrameBuffer(row, col);
        }
        QCoreApplication::processEvents();
    }
    // Over datapoint x of a cell, halfway up.
    QPoint over(int row, int col, double x) {
        m_driven = &cell(row, col);
        const ViewportLayout l = cell(row, col).renderManager()->viewport().layout();
        const Camera& c = first(row, col).camera();
        const double ratio = cell(row, col).devicePixelRatioF();
        const double across = (x - c.xMin()) / (c.xMax() - c.xMin()) * (l.windowWidth - l.widthMargin());
        return QPoint(static_cast<int>(std::lround(across / ratio)),
                      static_cast<int>(std::lround(l.windowHeight / ratio / 2.0)));
    }

    Bars daily;
    Bars minute;
    Plotter plotter;
    CentralOpenGlWidget* m_driven = nullptr;
};

TEST_F(LinkedCells, TheCrosshairShowsAtTheSameInstantInTheOtherTimeframe) {
    plotter.setActiveSubplot(0, 0);
    plotter.setXView(0, 389 * 3 - 1);
    plotter.setActiveSubplot(0, 1);
    plotter.setXView(5, 20);
    capture();
    // A minute of day 11: the daily cell's day 11 candle.
    const QPoint atMinute = over(0, 0, 390 + 100);
    enter();
    moveTo(atMinute);
    capture();
    ASSERT_TRUE(cell(0, 1).codeCrosshair().has_value());
    EXPECT_TRUE(cell(0, 1).codeCrosshair()->linked);
    EXPECT_EQ(cell(0, 1).cursor().tickIndex, 11);
    EXPECT_FALSE(cell(0, 1).cursor().overBand) << "no value there: the date only";
    EXPECT_FALSE(cell(1, 0).codeCrosshair().has_value()) << "the unlinked cell";
    // Day 12 of the daily cell: the first minute bar of day 12.
    enter();
    moveTo(over(0, 1, 12));
    capture();
    ASSERT_TRUE(cell(0, 0).codeCrosshair().has_value());
    EXPECT_EQ(cell(0, 0).cursor().tickIndex, 2 * 390);
    // From code too.
    plotter.setActiveSubplot(0, 1);
    plotter.setCrosshair(10, 110.0);
    EXPECT_EQ(cell(0, 0).cursor().tickIndex, 0);
    plotter.clearCrosshair();
    EXPECT_FALSE(cell(0, 0).codeCrosshair().has_value());
}

TEST_F(LinkedCells, AZoomInOneMovesTheOtherToTheSameSpanOfTime) {
    const SharedXData& minutes = first(0, 0).xData();
    const SharedXData& days = first(0, 1).xData();
    const double otherFrom = first(1, 0).camera().xMin();
    const double otherTo = first(1, 0).camera().xMax();
    const QPoint at = over(0, 1, 15);
    enter();
    moveTo(at);
    wheel(at, 3);
    capture();
    capture();
    // The minute bars the daily candles whole in view hold: those of days 10 to 12 among them.
    const auto [whole, wholeLast] =
        RenderManager::wholeColumns(first(0, 1).camera().xMin(), first(0, 1).camera().xMax(), 30);
    ASSERT_LE(whole, 10);
    ASSERT_GE(wholeLast, 12);
    EXPECT_NEAR(first(0, 0).camera().xMin(), -0.5, 1e-9);
    EXPECT_NEAR(first(0, 0).camera().xMax(), 3 * 390 - 0.5, 1e-9);
    const double day = 24.0 * 3600e6;
    EXPECT_DOUBLE_EQ(first(1, 0).camera().xMin(), otherFrom) << "unlinked";
    EXPECT_DOUBLE_EQ(first(1, 0).camera().xMax(), otherTo);
    // setXView in the minute cell moves the daily one at once, no narrower than zooming allows.
    plotter.setActiveSubplot(0, 0);
    plotter.setXView(390, 779);
    const double middle = (minutes.timeAt(first(0, 0).camera().xMin()) + minutes.timeAt(first(0, 0).camera().xMax())) / 2;
    EXPECT_NEAR(days.timeAt((first(0, 1).camera().xMin() + first(0, 1).camera().xMax()) / 2), middle, day);
    EXPECT_DOUBLE_EQ(first(0, 1).camera().getViewWidth(), Camera::kMinViewDatapoints) << "a day's minutes: 4 days";
}

// A span the other cell holds no datapoint of (days 20 to 29, its minutes being of days 10 to
// 12) would show an empty pane there: it keeps its view, and follows again where it has data.
TEST_F(LinkedCells, ASpanTheOtherCellHoldsNoDatapointOfLeavesItsViewAsItWas) {
    const double from = first(0, 0).camera().xMin();
    const double to = first(0, 0).camera().xMax();
    plotter.setActiveSubplot(0, 1);
    plotter.setXView(20, 29);
    capture();
    EXPECT_DOUBLE_EQ(first(0, 0).camera().xMin(), from);
    EXPECT_DOUBLE_EQ(first(0, 0).camera().xMax(), to);
    plotter.setXView(10, 12);
    capture();
    EXPECT_NEAR(first(0, 0).camera().xMin(), -0.5, 1e-9);
    EXPECT_NEAR(first(0, 0).camera().xMax(), 3 * 390 - 0.5, 1e-9);
}

// A daily candle is a period, not an instant: days 10 to 12 whole in the daily cell show the
// minute cell from day 10's first bar to day 12's last.
TEST_F(LinkedCells, ACoarseCellsWholeCandlesShowTheBarsTheyHold) {
    plotter.setActiveSubplot(0, 1);
    plotter.setXView(10, 12);
    capture();
    const Camera& minutes = first(0, 0).camera();
    EXPECT_LE(minutes.xMin(), -0.5 + 1e-9) << "from day 10's first minute";
    EXPECT_GE(minutes.xMax(), 3 * 390 - 0.5 - 1e-9) << "to day 12's last";
    EXPECT_LT(minutes.xMax(), 3 * 390 + 0.5);
    // Days 10 and 11 alone: day 12's bars stay out.
    plotter.setXView(10, 11);
    capture();
    EXPECT_NEAR(first(0, 0).camera().xMax(), 2 * 390 - 0.5, 1e-9);
}

TEST_F(LinkedCells, LinkingIsCheckedAndAGroupOfOneUnlinks) {
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.linkCells({{0, 0}, {5, 5}}); }),
              "linkCells: there is no cell at row 5, column 5.");
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.linkCells({{0, 0}, {0, 0}}); }),
              "linkCells: the cell at row 0, column 0 is named twice.");
    plotter.linkCells({{0, 1}});  // out of its group: (0, 0) is alone now
    plotter.setActiveSubplot(0, 0);
    const double before = first(0, 1).camera().xMin();
    plotter.setXView(0, 100);
    EXPECT_DOUBLE_EQ(first(0, 1).camera().xMin(), before);
}

}  // namespace
