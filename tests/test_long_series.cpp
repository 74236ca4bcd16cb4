// Positions exact at any length: forty datapoints viewed at the start, the middle and the end
// of a long series are drawn evenly spaced to the pixel and in alternating colours, for
// candles, bars, a line and markers; a drawn line, the value popup and a live append stay
// exact at the end. 1e4 and 1e7 datapoints run with the suite; 1e8 (several GB of host
// arrays) with scripts/test_long.sh.
#include "GlTestSupport.h"
#include "InputDriver.h"

#include "config/ColorUtils.h"
#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "scene/WindowViewportObject.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/CursorOverlay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

using namespace kestrel;

namespace {

constexpr int kShown = 40;
// Candle bodies and wicks near a million: a view of 1.4 about it is a 700000th of the values.
constexpr float kBase = 1000000.0f;
constexpr float kBody = 0.25f;
constexpr float kWick = 0.5f;

const glm::vec4 kUp = utils_rgbaFromVector(CandlestickSettings{}.upColor);
const glm::vec4 kDown = utils_rgbaFromVector(CandlestickSettings{}.downColor);
const glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kGreen{0.0f, 0.6f, 0.0f, 1.0f};

// Candle i rises when i is even and falls when it is odd; volumes alternate 2000 and 1000.
// Room for a few more datapoints, so live appends keep the arrays where they are.
struct Alternating {
    explicit Alternating(std::size_t n) {
        for (auto* v : {&open, &high, &low, &close, &volume}) {
            v->reserve(n + 8);
        }
        for (std::size_t i = 0; i < n; ++i) {
            append();
        }
    }
    void append() {
        const bool rising = close.size() % 2 == 0;
        open.push_back(rising ? kBase - kBody : kBase + kBody);
        close.push_back(rising ? kBase + kBody : kBase - kBody);
        high.push_back(kBase + kWick);
        low.push_back(kBase - kWick);
        volume.push_back(rising ? 2000.0f : 1000.0f);
    }
    std::vector<float> open, high, low, close, volume;
};

// A run of one of several colours along a frame row: its centre column and which colour.
struct Mark {
    double centre;
    int kind;
};

std::vector<Mark> marksAlongRow(const Frame& f, const ViewportRect& band, int row,
                                const std::vector<glm::vec4>& colours) {
    std::vector<Mark> marks;
    int start = -1;
    int kind = -1;
    for (int x = band.x; x <= band.x + band.width; ++x) {
        int k = -1;
        for (std::size_t c = 0; x < band.x + band.width && c < colours.size() && k < 0; ++c) {
            k = near(f.atGl(x, row), toBytes(colours[c]), 40) ? static_cast<int>(c) : -1;
        }
        if (k != kind) {
            if (kind >= 0) {
                marks.push_back({0.5 * (start + x - 1), kind});
            }
            start = x;
            kind = k;
        }
    }
    return marks;
}

std::string describe(const std::vector<Mark>& marks) {
    std::ostringstream out;
    for (const Mark& m : marks) {
        out << m.centre << (m.kind == 0 ? "a " : "b ");
    }
    return out.str();
}

// `count` marks, every gap within 1.5 px of the median gap and that median within a pixel of
// `gap`; kinds alternating from `firstKind` (or all of one kind, when `firstKind` is -1).
::testing::AssertionResult evenlySpaced(const std::vector<Mark>& marks, std::size_t count, double gap, int firstKind) {
    if (marks.size() != count) {
        return ::testing::AssertionFailure() << marks.size() << " marks, not " << count << ": " << describe(marks);
    }
    std::vector<double> gaps;
    for (std::size_t i = 1; i < marks.size(); ++i) {
        gaps.push_back(marks[i].centre - marks[i - 1].centre);
    }
    std::vector<double> sorted = gaps;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double median = sorted[sorted.size() / 2];
    if (std::abs(median - gap) > 1.0) {
        return ::testing::AssertionFailure() << "median gap " << median << ", not " << gap << ": " << describe(marks);
    }
    for (std::size_t i = 0; i < gaps.size(); ++i) {
        if (std::abs(gaps[i] - median) > 1.5) {
            return ::testing::AssertionFailure() << "gap " << i << " is " << gaps[i] << ": " << describe(marks);
        }
    }
    for (std::size_t i = 0; i < marks.size() && firstKind >= 0; ++i) {
        if (marks[i].kind != (firstKind + static_cast<int>(i)) % 2) {
            return ::testing::AssertionFailure() << "mark " << i << " has the wrong colour: " << describe(marks);
        }
    }
    return ::testing::AssertionSuccess();
}

class LongSeries : public ::testing::TestWithParam<std::size_t>, protected InputDriver {
protected:
    std::size_t n() const { return GetParam(); }
    CentralOpenGlWidget& widget() override { return glWidgetAt(plotter, 0, 0); }
    LinkedSubplot& subplot(std::size_t i) { return implOf(plotter).activeRenderManager().linkedSubplot(i); }
    Frame frame() { return Frame::from(plotter._grabFrameBuffer(0, 0)); }
    ViewportRect band(std::size_t i) {
        const BandProportions b = subplot(i).band();
        return viewportOf(plotter).layout().linkedSubplotPlotRect(b.bottom, b.height);
    }
    // The frame row (from the bottom) and column of data coordinates in a subplot.
    int row(std::size_t i, double y) {
        const Camera& c = subplot(i).camera();
        return band(i).y + static_cast<int>(std::floor((y - c.yMin()) / (c.yMax() - c.yMin()) * band(i).height));
    }
    double column(double x) {
        const Camera& c = subplot(0).camera();
        return band(0).x + (x - c.xMin()) / (c.xMax() - c.xMin()) * band(0).width;
    }
    // Datapoints first ... first + 39 fill the plot width, half a spacing free at each side.
    void show(std::size_t first) {
        for (const auto& s : implOf(plotter).activeRenderManager().linkedSubplots()) {
            s->setXView(static_cast<double>(first) - 0.5, static_cast<double>(first + kShown) - 0.5);
        }
    }
    std::vector<std::size_t> firsts() const { return {0, n() / 2 - kShown / 2, n() - kShown}; }
    double gap() { return band(0).width / static_cast<double>(kShown); }
    // A widget point (logical pixels from the top left) over datapoint x at value y.
    QPoint at(double x, std::size_t i, double y) {
        const Camera& c = subplot(i).camera();
        const double up = band(i).y + (y - c.yMin()) / (c.yMax() - c.yMin()) * band(i).height;
        const int height = viewportOf(plotter).layout().windowHeight;
        return QPoint(static_cast<int>(std::lround(column(x))), static_cast<int>(std::lround(height - up)));
    }

    void chartCandles(Alternating& a) {
        plotter.addLinkedSubplot(0.3);
        plotter.candlestick(a.open, a.high, a.low, a.close);
        BarSettings bars;
        bars.color = {0.0f, 0.0f, 1.0f};
        plotter.bar(a.volume, bars, 1);
    }
    // Candles alternate in colour, bodies reach their rows; all volume bars, and the tall
    // ones at the rising candles.
    void expectCandlesAndBarsExact(std::size_t first, const std::string& where) {
        const Frame f = frame();
        const int firstKind = static_cast<int>(first % 2);
        const std::vector<Mark> candles = marksAlongRow(f, band(0), row(0, kBase), {kUp, kDown});
        EXPECT_TRUE(evenlySpaced(candles, kShown, gap(), firstKind)) << where;
        if (candles.size() == static_cast<std::size_t>(kShown)) {
            // Beside the wick, the body of a rising candle ends at its close.
            const Mark& rising = candles[first % 2 == 0 ? 20 : 21];
            const int x = static_cast<int>(rising.centre) + static_cast<int>(gap() / 4);
            int top = -1;
            for (int y = band(0).y; y < band(0).y + band(0).height; ++y) {
                top = near(f.atGl(x, y), toBytes(kUp), 40) ? y : top;
            }
            EXPECT_NEAR(top, row(0, kBase + kBody), 1.0) << where;
        }
        const std::vector<Mark> bars = marksAlongRow(f, band(1), row(1, 500.0), {kBlue});
        EXPECT_TRUE(evenlySpaced(bars, kShown, gap(), -1)) << where;
        const std::vector<Mark> tall = marksAlongRow(f, band(1), row(1, 1500.0), {kBlue});
        ASSERT_TRUE(evenlySpaced(tall, kShown / 2, 2.0 * gap(), -1)) << where;
        if (bars.size() == static_cast<std::size_t>(kShown)) {
            EXPECT_NEAR(tall.front().centre, bars[first % 2].centre, 1.0) << where;
        }
    }

    Plotter plotter;
};

TEST_P(LongSeries, CandlesAndBarsAtTheStartMiddleAndEnd) {
    Alternating a(n());
    chartCandles(a);
    // A y span of 1.4: no power of two scales it, so rounding would show.
    plotter.setYLimits(kBase - 0.7, kBase + 0.7, 0);
    for (const std::size_t first : firsts()) {
        show(first);
        expectCandlesAndBarsExact(first, "from datapoint " + std::to_string(first));
    }
    // The y labels near a million say their ticks to the cent.
    const std::vector<AxisTick>& ticks = subplot(0).axes().yTicks();
    ASSERT_GE(ticks.size(), 3u);
    for (const AxisTick& tick : ticks) {
        EXPECT_NEAR(std::stod(tick.label), tick.position, 0.005) << tick.label;
    }
}

TEST_P(LongSeries, ALineAndMarkersAtTheStartMiddleAndEnd) {
    utils_withoutValueLine(plotter);  // only the plots' own pixels counted
    // A zigzag, high at even datapoints; markers between its extremes, red at even and blue
    // at odd datapoints of the three views.
    std::vector<float> zigzag(n());
    for (std::size_t i = 0; i < n(); ++i) {
        zigzag[i] = i % 2 == 0 ? 0.75f : 0.25f;
    }
    LineSettings line;
    line.color = {kGreen.r, kGreen.g, kGreen.b};
    line.basicLine = true;
    plotter.line(zigzag, line);
    plotter.setYLimits(0.0, 1.0);
    std::vector<int> even, odd;
    for (const std::size_t first : firsts()) {
        for (int k = 0; k < kShown; ++k) {
            (((first + k) % 2 == 0) ? even : odd).push_back(static_cast<int>(first + k));
        }
    }
    const std::vector<float> middle(even.size(), 0.5f);
    ScatterSettings markers;
    markers.shape = ScatterShape::circle;
    markers.markerSizeFixed = 0.008;
    markers.color = {1.0f, 0.0f, 0.0f};
    plotter.scatter(even, middle, markers);
    markers.color = {0.0f, 0.0f, 1.0f};
    plotter.scatter(odd, middle, markers);

    for (const std::size_t first : firsts()) {
        show(first);
        const std::string where = "from datapoint " + std::to_string(first);
        const Frame f = frame();
        const std::vector<Mark> dots = marksAlongRow(f, band(0), row(0, 0.5), {kRed, kBlue});
        EXPECT_TRUE(evenlySpaced(dots, kShown, gap(), static_cast<int>(first % 2))) << where;
        // The line's peaks: columns whose topmost line pixel reaches the high.
        const ViewportRect b = band(0);
        std::vector<Mark> peaks;
        int start = -1;
        for (int x = b.x; x <= b.x + b.width; ++x) {
            bool peak = false;
            for (int y = row(0, 0.75) - 1; x < b.x + b.width && y < b.y + b.height && !peak; ++y) {
                peak = near(f.atGl(x, y), toBytes(kGreen), 60);
            }
            if (peak && start < 0) {
                start = x;
            } else if (!peak && start >= 0) {
                peaks.push_back({0.5 * (start + x - 1), -1});
                start = -1;
            }
        }
        ASSERT_TRUE(evenlySpaced(peaks, kShown / 2, 2.0 * gap(), -1)) << where;
        if (dots.size() == static_cast<std::size_t>(kShown)) {
            EXPECT_NEAR(peaks.front().centre, dots[first % 2].centre, 1.5) << where;
        }
    }
}

// A zigzag about a constant, crossing it halfway between every two datapoints: as a fill
// between it and the constant, as a baseline about it, and as an area. The fill stands above
// at the even datapoints (below at the odd ones), its edges (half as wide halfway up)
// centred on their datapoints' columns.
TEST_P(LongSeries, FillsAtTheStartMiddleAndEnd) {
    std::vector<float> zigzag(n());
    for (std::size_t i = 0; i < n(); ++i) {
        zigzag[i] = i % 2 == 0 ? kBase + 1.0f : kBase - 1.0f;
    }
    const std::vector<float> level(n(), kBase);
    const std::vector<float> red{kRed.r, kRed.g, kRed.b, kRed.a};
    const std::vector<float> blue{kBlue.r, kBlue.g, kBlue.b, kBlue.a};
    const std::vector<float> green{kGreen.r, kGreen.g, kGreen.b, kGreen.a};
    plotter.addLinkedSubplot(0.33);
    plotter.addLinkedSubplot(0.33);
    FillSettings fill;
    fill.firstAboveColor = red;
    fill.firstBelowColor = blue;
    plotter.fillBetween(zigzag, level, fill);
    BaselineSettings baseline;
    baseline.base = kBase;
    baseline.aboveFillColor = red;
    baseline.belowFillColor = blue;
    baseline.aboveLineColor = baseline.belowLineColor = green;
    plotter.baseline(zigzag, baseline, 1);
    AreaSettings area;
    area.topColor = area.bottomColor = red;
    area.lineColor = green;
    plotter.area(zigzag, area, 2);
    // The series' first and last datapoints have fill on their inner side only.
    const auto inner = [&](std::vector<Mark> marks) {
        marks.erase(std::remove_if(marks.begin(), marks.end(),
                                   [&](const Mark& m) { return m.centre < column(0.5) || m.centre > column(n() - 1.5); }),
                    marks.end());
        return marks;
    };
    for (const std::size_t first : firsts()) {
        show(first);
        const Frame f = frame();
        const std::size_t whole = kShown / 2 - 1;
        const std::size_t even = first == 0 ? 2 : first;
        for (std::size_t s = 0; s < 3; ++s) {
            const std::string where = "subplot " + std::to_string(s) + ", first " + std::to_string(first);
            const std::vector<Mark> above = inner(marksAlongRow(f, band(s), row(s, kBase + 0.5), {kRed}));
            ASSERT_TRUE(evenlySpaced(above, first == 0 ? whole : kShown / 2, 2.0 * gap(), -1)) << where;
            EXPECT_NEAR(above.front().centre, column(static_cast<double>(even)), 1.0) << where;
            if (s < 2) {
                const std::vector<Mark> below = inner(marksAlongRow(f, band(s), row(s, kBase - 0.5), {kBlue}));
                ASSERT_TRUE(evenlySpaced(below, first == n() - kShown ? whole : kShown / 2, 2.0 * gap(), -1))
                    << where;
                EXPECT_NEAR(below.front().centre, column(static_cast<double>(first + 1)), 1.0) << where;
            }
        }
    }
}

TEST_P(LongSeries, ADrawnLineAndThePopupAtTheEnd) {
    Alternating a(n());
    // One candle of its own near the end, for the popup to find.
    const std::size_t marked = n() - 5;
    a.close[marked] = a.open[marked] < a.close[marked] ? kBase + 0.375f : kBase - 0.375f;
    chartCandles(a);
    DrawLineSettings drawn;
    drawn.color = {kGreen.r, kGreen.g, kGreen.b};
    drawn.linewidth = 1.0f;
    plotter.setDrawLineSettings(drawn);
    show(n() - kShown);
    frame();

    // Two clicks with M held draw from between two candles to between two others.
    const double x0 = static_cast<double>(n()) - 35.5;
    const double x1 = static_cast<double>(n()) - 15.5;
    enter();
    key(Qt::Key_M, true);
    moveTo(at(x0, 0, kBase - 0.3));
    const CursorState start = widget().cursor();
    click();
    frame();
    moveTo(at(x1, 0, kBase + 0.3));
    const CursorState end = widget().cursor();
    frame();
    click();
    key(Qt::Key_M, false);
    frame();
    ASSERT_EQ(subplot(0).drawnLineRenderers().size(), 1u);
    const auto ends = subplot(0).drawnLineRenderers().front()->points();
    EXPECT_DOUBLE_EQ(ends[0], start.xValue);
    EXPECT_DOUBLE_EQ(ends[2], end.xValue);
    EXPECT_NEAR(ends[0], x0, 0.1);
    EXPECT_NEAR(ends[2], x1, 0.1);
    const auto lineAt = [&](double x) { return ends[1] + (x - ends[0]) * (ends[3] - ends[1]) / (ends[2] - ends[0]); };

    // Drawn where it was drawn: in the gaps between candles along its way (the cursor gone,
    // so no popup covers it).
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&widget(), &leave);
    const Frame f = frame();
    for (double x = static_cast<double>(n()) - 33.5; x < x1; x += 4.0) {
        const int c = static_cast<int>(column(x));
        const int r = row(0, lineAt(x));
        EXPECT_GT(countNear(f, {c - 1, r - 3, 3, 7}, kGreen, 40), 0) << "at datapoint " << x;
    }

    // The popup reads the line over it, and the marked candle over that candle.
    enter();
    const double over = static_cast<double>(n()) - 25.5;
    moveTo(at(over, 0, lineAt(over)));
    const int decimals = subplot(0).valueDecimals();
    EXPECT_TRUE(widget().valuePopupText().startsWith(
        "Drawn line: " + CursorOverlay::formatNumber(lineAt(widget().cursor().xValue), decimals)))
        << widget().valuePopupText().toStdString();
    moveTo(at(static_cast<double>(marked), 0, kBase));
    EXPECT_EQ(widget().cursor().tickIndex, static_cast<int>(marked));
    const PlotReadout candle{"Candles",
                             {{"Open", a.open[marked]}, {"High", a.high[marked]}, {"Low", a.low[marked]},
                              {"Close", a.close[marked]}},
                             subplot(0).plotDecimals(*subplot(0).plots().plots().front())};
    EXPECT_TRUE(widget().valuePopupText().contains(CursorOverlay::popupText({candle})))
        << widget().valuePopupText().toStdString();
}

TEST_P(LongSeries, ALiveAppendIsFollowedExactly) {
    Alternating a(n());
    chartCandles(a);
    show(n() - kShown);
    frame();
    a.append();
    const std::size_t size = a.close.size();
    plotter.updateSeries({{a.open.data(), a.high.data(), a.low.data(), a.close.data()}}, size, n());
    plotter.updateSeries({{a.volume.data()}}, size, n(), std::nullopt, 1);
    // The view showed the newest candle: it moved on by one, to end with the new one.
    EXPECT_DOUBLE_EQ(subplot(0).camera().xMax(), static_cast<double>(n()) + 0.5);
    EXPECT_DOUBLE_EQ(subplot(1).camera().xMax(), static_cast<double>(n()) + 0.5);
    expectCandlesAndBarsExact(size - kShown, "after the append");
}

#ifdef KESTREL_SANITIZED
// The sanitizers look for memory faults, which the short series reaches on the same paths.
INSTANTIATE_TEST_SUITE_P(Lengths, LongSeries, ::testing::Values(10'000),
                         [](const auto& info) { return "n" + std::to_string(info.param); });
#else
INSTANTIATE_TEST_SUITE_P(Lengths, LongSeries, ::testing::Values(10'000, 10'000'000),
                         [](const auto& info) { return "n" + std::to_string(info.param); });
#endif
// Several GB of host arrays and a few seconds each: run by scripts/test_long.sh.
INSTANTIATE_TEST_SUITE_P(DISABLED_HundredMillion, LongSeries, ::testing::Values(100'000'000),
                         [](const auto& info) { return "n" + std::to_string(info.param); });

}  // namespace
