// Candlesticks, bars and scatter markers: their plotting operations and how they appear
// in captured frames.
#include "ThrownMessage.h"
#include "GlTestSupport.h"

#include "charts/plots/BarPlot.h"
#include "charts/plots/CandlestickPlot.h"
#include "charts/plots/ScatterPlot.h"
#include "config/ColorUtils.h"
#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kestrel;

namespace {

// Feeds small synthetic series to a Plotter and checks how candles, bars and scatter markers come
// out. The pixel tests keep one order: add the data, capture a frame, build a PixelMap from the
// plotter and the subplot, then turn datapoint indices into columns and values into rows and
// compare the pixels there with an expected colour. Other tests read state back from the plots
// instead, such as modes, colours, joint ranges and texture names. A test builds its own plotter,
// directly or through the fixture, so the constants below are the only data the tests share.
const CandlestickSettings kDefaultCandles;
// Taken from the default settings rather than written out, so the expected colours follow a change
// of the defaults. kDefaultCandles has to stay above these two: constants in one source file are
// initialised from top to bottom.
const glm::vec4 kUp = utils_rgbaFromVector(kDefaultCandles.upColor);
const glm::vec4 kDown = utils_rgbaFromVector(kDefaultCandles.downColor);

// Some tests sample fractions of one datapoint spacing, down to the 0.1125 of the cap check, so
// the plot must be wide enough for such a fraction to show in whole pixels.
PlotterArgs wideWindow() {
    PlotterArgs args;
    args.width = 1600;
    args.height = 800;
    return args;
}

// Any of the columns x-1 ... x+1 at the row has the colour (one-pixel lines may land either side).
bool colourNear(const Frame& f, int x, int y, glm::vec4 color) {
    // One matching column is enough for true, so a false result means that none of the three
    // matched. An EXPECT_FALSE on this helper therefore rules the colour out over a strip three
    // pixels wide.
    for (int dx = -1; dx <= 1; ++dx) {
        if (near(f.atGl(x + dx, y), toBytes(color), 3)) {
            return true;
        }
    }
    return false;
}

// Up candles (10 -> 14) at even indices and down candles (14 -> 10) at odd ones, wicks 8 to 16.
struct CandleSeries {
    // The four vectors get the same length n, and low and high enclose open and close in both
    // kinds of candle. Index 200 is thus an up candle with its body from 10 to 14, index 201 a
    // down candle over the same span.
    explicit CandleSeries(int n) {
        for (int i = 0; i < n; ++i) {
            const bool up = i % 2 == 0;
            open.push_back(up ? 10.0f : 14.0f);
            close.push_back(up ? 14.0f : 10.0f);
            low.push_back(8.0f);
            high.push_back(16.0f);
        }
    }
    std::vector<float> open, high, low, close;
};

// GoogleTest builds a new fixture for each test, so a test may overwrite the candles freely. It
// has to do so before addCandles, which hands the vectors to the plotter, and frame() comes after
// that.
class CandleFrames : public ::testing::Test {
protected:
    void addCandles(CandlestickMode mode) {
        CandlestickSettings settings;
        settings.mode = mode;
        plotter.candlestick(candles.open, candles.high, candles.low, candles.close, settings);
    }
    Frame frame() { return Frame::from(plotter._grabFrameBuffer(0, 0)); }

    Plotter plotter{wideWindow()};
    CandleSeries candles{300};
};

TEST_F(CandleFrames, BodiesTakeTheUpOrDownColourAndWicksReachHighAndLow) {
    addCandles(CandlestickMode::full);
    const Frame f = frame();
    const PixelMap map(plotter, subplot(plotter));
    // Wicks 8 to 16 and 3 % headroom.
    EXPECT_DOUBLE_EQ(map.camera.yMin(), 8.0 - 0.24);
    EXPECT_DOUBLE_EQ(map.camera.yMax(), 16.0 + 0.24);
    // Two even and two odd indices, so both colours are checked. Row 12 is the middle of the body,
    // 15.7 lies on the upper wick between 14 and 16, and 8.3 on the lower wick between 8 and 10.
    for (int i : {200, 201, 250, 251}) {
        const glm::vec4 expected = i % 2 == 0 ? kUp : kDown;
        const int column = map.column(i);
        EXPECT_TRUE(near(f.atGl(column, map.row(12.0)), toBytes(expected), 3)) << "body of candle " << i;
        EXPECT_TRUE(colourNear(f, column, map.row(15.7), expected)) << "upper wick of candle " << i;
        EXPECT_TRUE(colourNear(f, column, map.row(8.3), expected)) << "lower wick of candle " << i;
        // The caps span half the body width at the high and the low.
        const int capEdge = map.column(i + 0.3 * 0.75 * 0.5);
        // The sampled column is 0.3 * 0.75 * 0.5 = 0.1125 of a spacing from the centre, well
        // within the cap's reach of 0.1875 to either side. The horizontal line may land on the row
        // of the high or on the one below it, so either passes.
        EXPECT_TRUE(colourNear(f, capEdge, map.row(16.0) - 1, expected) ||
                    colourNear(f, capEdge, map.row(16.0), expected))
            << "cap of candle " << i;
        // Between two candles there is background.
        const int gap = map.column(i + 0.5);
        // Bodies are 0.75 of a spacing wide and end 0.375 from their centre, so the midpoint at
        // 0.5 lies clear of both neighbours.
        EXPECT_TRUE(near(f.atGl(gap, map.row(12.5)), toBytes(implOf(plotter).configs().backgroundColor), 1));
    }
}

TEST_F(CandleFrames, BodyOnlyDrawsNoWickBeyondTheBody) {
    addCandles(CandlestickMode::bodyOnly);
    const Frame f = frame();
    const PixelMap map(plotter, subplot(plotter));
    const int column = map.column(200.0);
    EXPECT_TRUE(near(f.atGl(column, map.row(12.0)), toBytes(kUp), 3));
    // The body covers 10 to 14, so 15.5 and 8.5 are values that only a wick could colour.
    EXPECT_FALSE(colourNear(f, column, map.row(15.5), kUp));
    EXPECT_FALSE(colourNear(f, column, map.row(8.5), kUp));
}

// With open and close both at 12 the body has no height, so the colour is read from the upper wick
// at 14. Candle 200 would be an up candle in the unchanged series, which makes the down colour
// here a result of the tie.
TEST_F(CandleFrames, EqualOpenAndCloseCountsAsFalling) {
    std::fill(candles.close.begin(), candles.close.end(), 12.0f);
    std::fill(candles.open.begin(), candles.open.end(), 12.0f);
    addCandles(CandlestickMode::full);
    const Frame f = frame();
    const PixelMap map(plotter, subplot(plotter));
    EXPECT_TRUE(colourNear(f, map.column(200.0), map.row(14.0), kDown));
    EXPECT_FALSE(colourNear(f, map.column(200.0), map.row(14.0), kUp));
}

TEST_F(CandleFrames, CloseLinePassesThroughTheCloses) {
    // All candles rise from 10 to 12, so the whole line has the up colour.
    std::fill(candles.open.begin(), candles.open.end(), 10.0f);
    std::fill(candles.close.begin(), candles.close.end(), 12.0f);
    addCandles(CandlestickMode::lineClose);
    const Frame f = frame();
    const PixelMap map(plotter, subplot(plotter));
    // The close at 12 must carry the line. Row 11 would be inside a body from 10 to 12, and row 15
    // on a wick up to 16, so colour at either would mean that candle parts are still drawn.
    for (int i : {160, 200, 251, 290}) {
        const int column = map.column(i);
        EXPECT_TRUE(colourNear(f, column, map.row(12.0), kUp)) << "close of candle " << i;
        // No bodies or wicks in the line modes.
        EXPECT_FALSE(colourNear(f, column, map.row(11.0), kUp)) << "body of candle " << i;
        EXPECT_FALSE(colourNear(f, column, map.row(15.0), kUp)) << "wick of candle " << i;
    }
}

// Two series go into one subplot to show that a single cyclePlotModes call moves both in step. The
// plots start in full, so the fifth step has to arrive there again.
TEST(Candlesticks, CyclingVisitsEveryModeAndReturnsToFull) {
    Plotter plotter;
    const CandleSeries candles(20);
    plotter.candlestick(candles.open, candles.high, candles.low, candles.close);
    plotter.candlestick(candles.open, candles.high, candles.low, candles.close);
    auto& plots = subplot(plotter).plots().plots();
    // The cast to a reference throws std::bad_cast if the plot is of another type, so a wrong plot
    // fails the test instead of yielding a null pointer.
    const auto mode = [&](int p) { return dynamic_cast<CandlestickPlot&>(*plots[p]).mode(); };
    std::vector<CandlestickMode> seen;
    for (int i = 0; i < 5; ++i) {
        subplot(plotter).cyclePlotModes();
        seen.push_back(mode(0));
        EXPECT_EQ(mode(1), mode(0));
    }
    EXPECT_EQ(seen, (std::vector<CandlestickMode>{CandlestickMode::noCaps, CandlestickMode::bodyOnly,
                                                   CandlestickMode::lineOpen, CandlestickMode::lineClose,
                                                   CandlestickMode::full}));
    const auto colours = dynamic_cast<CandlestickPlot&>(*plots[0]).getPlotColor();
    EXPECT_EQ(colours.first, kUp);
    EXPECT_EQ(colours.second, kDown);
}

TEST(Bars, ReachTheirValueFromTheirBaseWithAnEdgeLine) {
    Plotter plotter(wideWindow());
    std::vector<float> y;
    // Even bars reach 4 and odd ones 2. Bar 151 must therefore be blue at 0.1 and 1.9 but not at
    // 2.2, while bar 150 is still blue at 3.9.
    for (int i = 0; i < 200; ++i) {
        y.push_back(i % 2 == 0 ? 4.0f : 2.0f);
    }
    BarSettings settings;
    settings.color = {0.0f, 0.0f, 1.0f};
    plotter.bar(y, settings);
    const Frame f = Frame::from(plotter._grabFrameBuffer(0, 0));
    const PixelMap map(plotter, subplot(plotter));
    // The base 0 is part of the fitted range (with 3 % headroom).
    EXPECT_NEAR(map.camera.yMin(), -0.12, 1e-12);
    EXPECT_NEAR(map.camera.yMax(), 4.12, 1e-12);
    const glm::vec4 blue{0, 0, 1, 1};
    const int odd = map.column(151.0);
    EXPECT_TRUE(near(f.atGl(odd, map.row(0.1)), toBytes(blue), 3));
    EXPECT_TRUE(near(f.atGl(odd, map.row(1.9)), toBytes(blue), 3));
    EXPECT_FALSE(near(f.atGl(odd, map.row(2.2)), toBytes(blue), 3));
    EXPECT_TRUE(near(f.atGl(map.column(150.0), map.row(3.9)), toBytes(blue), 3));
    // Bars are 0.75 of a spacing wide: the middle between two bars is background.
    EXPECT_FALSE(near(f.atGl(map.column(150.5), map.row(1.0)), toBytes(blue), 3));
}

TEST(Bars, MinimumValueRaisesTheBase) {
    Plotter plotter(wideWindow());
    const std::vector<float> y(200, 3.0f);
    BarSettings settings;
    settings.color = {0.0f, 0.0f, 1.0f};
    // With the base at 10 and the values at 3 the fit spans 7 units, and 3 % of that is the
    // headroom of 0.21. The row sampled at the end, 6, lies between value and base, so a bar drawn
    // from 10 down to 3 would turn it blue.
    settings.minValue = 10.0f;
    plotter.bar(y, settings);
    const Frame f = Frame::from(plotter._grabFrameBuffer(0, 0));
    const PixelMap map(plotter, subplot(plotter));
    EXPECT_DOUBLE_EQ(map.camera.yMin(), 3.0 - 0.21);  // the fit spans the base 10 and the values 3
    EXPECT_DOUBLE_EQ(map.camera.yMax(), 10.0 + 0.21);
    // The bars run from 10 to 13, above the fitted range: nothing of them shows.
    EXPECT_FALSE(near(f.atGl(map.column(150.0), map.row(6.0)), toBytes({0, 0, 1, 1}), 3));
}

TEST(Bars, DefaultToTheUpColour) {
    Plotter plotter;
    const std::vector<float> y(10, 1.0f);
    // No settings are passed, so the colour has to come from the plotter's own default, which is
    // expected to equal the up colour of the candles.
    plotter.bar({y.data(), y.size()}, std::nullopt);
    const auto& bars = dynamic_cast<const BarPlot&>(*subplot(plotter).plots().plots().front());
    EXPECT_EQ(bars.getPlotColor(), kUp);
}

TEST(VolumeBars, SitInTheirOwnBandBelowTheCandles) {
    Plotter plotter(wideWindow());
    plotter.addLinkedSubplot(0.3);
    const CandleSeries candles(300);
    const std::vector<float> volume(300, 100.0f);
    plotter.candlestick(candles.open, candles.high, candles.low, candles.close);
    BarSettings settings;
    settings.color = {0.0f, 0.0f, 1.0f};
    // Subplot index -1 addresses the linked subplot added above, which the checks below reach as
    // index 1.
    plotter.bar(volume, settings, -1);
    const Frame f = Frame::from(plotter._grabFrameBuffer(0, 0));
    const PixelMap top(plotter, subplot(plotter, 0));
    const PixelMap bottom(plotter, subplot(plotter, 1));
    // The column comes from the top subplot and is used for both, which relies on linked subplots
    // placing a datapoint at the same x. Row 50 is halfway up a volume bar of 100.
    const int column = top.column(200.0);
    EXPECT_TRUE(near(f.atGl(column, top.row(12.0)), toBytes(kUp), 3));
    EXPECT_TRUE(near(f.atGl(column, bottom.row(50.0)), toBytes({0, 0, 1, 1}), 3));
    // Rows count upward from the bottom of the frame, so the lower band's top edge is y + height.
    // It may pass the start of the upper band by at most one pixel.
    EXPECT_LT(bottom.band.y + bottom.band.height, top.band.y + 2);
}

struct MarkerCase {
    ScatterShape shape;
    bool apexUp;  // triangles: which end is pointed
};

class Markers : public ::testing::TestWithParam<MarkerCase> {};

// The green line supplies 200 datapoints, so that index 150 exists, and it runs along y = 0, away
// from the sampled rows. Fixing the y limits to 0 and 1 after the plots are added puts the
// marker's value of 0.5 at mid-height.
TEST_P(Markers, CoverTheirCentreAndLeaveTheirCornersTransparent) {
    Plotter plotter(wideWindow());
    const std::vector<float> y(200, 0.0f);
    LineSettings line;
    line.color = {0.0f, 1.0f, 0.0f};
    plotter.line(y, line);
    const std::vector<int> x{150};
    const std::vector<float> markerY{0.5f};
    ScatterSettings settings;
    settings.shape = GetParam().shape;
    settings.color = {1.0f, 0.0f, 0.0f};
    settings.markerSizeFixed = 0.2;
    plotter.scatter(x, markerY, settings);
    plotter.setYLimits(0.0, 1.0);

    LinkedSubplot& s = subplot(plotter);
    const Frame f = Frame::from(plotter._grabFrameBuffer(0, 0));
    const PixelMap map(plotter, s);
    const int cx = map.column(150.0);
    const int cy = map.row(0.5);
    // A fixed size is a share of the plot's width, so half of 0.2 is a tenth of the band. The
    // height share is scaled by the aspect ratio to give about the same number of pixels.
    const int halfX = static_cast<int>(0.2 / 2.0 * map.band.width);
    const int halfY = static_cast<int>(0.2 * s.camera().getAspectRatio() / 2.0 * map.band.height);
    EXPECT_NEAR(halfX, halfY, 2);  // square on screen
    const glm::ivec4 red{255, 0, 0, 255};
    EXPECT_TRUE(near(f.atGl(cx, cy), red, 3)) << describe(f.atGl(cx, cy));
    for (int sx : {-1, 1}) {
        for (int sy : {-1, 1}) {
            // At 90 % of both half sizes a sample is 0.9 * 1.41 = 1.27 radii from the centre,
            // outside a circle. The multiplication has to come before the division: 9 / 10 on its
            // own is 0 in integers and would move the sample to the centre.
            EXPECT_FALSE(near(f.atGl(cx + sx * halfX * 9 / 10, cy + sy * halfY * 9 / 10), red, 3))
                << "corner " << sx << "," << sy;
        }
    }
    // Inside the quad but beyond the marker's extent there is nothing either.
    EXPECT_FALSE(near(f.atGl(cx + halfX + 3, cy), red, 3));
    if (GetParam().shape == ScatterShape::triangleUp || GetParam().shape == ScatterShape::triangleDown) {
        // The sign turns both samples toward the tip, so one pair of checks serves both
        // directions. In a triangle filling its quad, 70 % of the way to the tip leaves 0.15 of
        // the half width covered, so a sample at 0.5 is outside; 70 % toward the flat end leaves
        // 0.85, so it is inside.
        const int pointed = GetParam().apexUp ? 1 : -1;
        // Near the pointed end only the middle is covered; near the flat end the sides too.
        EXPECT_FALSE(near(f.atGl(cx - halfX / 2, cy + pointed * halfY * 7 / 10), red, 3));
        EXPECT_TRUE(near(f.atGl(cx - halfX / 2, cy - pointed * halfY * 7 / 10), red, 3));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, Markers,
                         ::testing::Values(MarkerCase{ScatterShape::circle, false},
                                           MarkerCase{ScatterShape::triangleUp, true},
                                           MarkerCase{ScatterShape::triangleDown, false},
                                           MarkerCase{ScatterShape::cross, false}));

TEST(Scatter, FreeSizedMarkersFollowTheXSpacing) {
    Plotter plotter(wideWindow());
    const std::vector<float> y(200, 0.0f);
    plotter.line(y);
    const std::vector<int> x{150};
    const std::vector<float> markerY{0.5f};
    ScatterSettings settings;
    settings.shape = ScatterShape::circle;
    settings.color = {1.0f, 0.0f, 0.0f};
    settings.fixedSize = false;
    // Four spacings either side of 150 cover 146 to 154, so 147 and 153 are inside the circle and
    // 154.5 is just beyond it.
    settings.markerSizeFree = 4.0;  // half size: four datapoint spacings
    plotter.scatter(x, markerY, settings);
    const Frame f = Frame::from(plotter._grabFrameBuffer(0, 0));
    const PixelMap map(plotter, subplot(plotter));
    const glm::ivec4 red{255, 0, 0, 255};
    const int cy = map.row(0.5);
    EXPECT_TRUE(near(f.atGl(map.column(147.0), cy), red, 3));
    EXPECT_TRUE(near(f.atGl(map.column(153.0), cy), red, 3));
    EXPECT_FALSE(near(f.atGl(map.column(154.5), cy), red, 3));
}

TEST(Scatter, PointsEnterTheJointRangeAtTheirIndex) {
    Plotter plotter;
    const std::vector<float> y(10, 1.0f);
    plotter.line(y);
    // Both points share index 5, so the range there must take in the line's 1 and the larger
    // marker value 30. Index 4 has only the line and stays at 1.
    const std::vector<int> x{5, 5};
    const std::vector<float> high{20.0f, 30.0f};
    plotter.scatter(x, high);
    const JointPlotData& data = subplot(plotter).plots();
    EXPECT_EQ(data.getMinMaxInViewRange(5.0, 5.0), (std::pair<double, double>{1.0, 30.0}));
    EXPECT_EQ(data.getMinMaxInViewRange(4.0, 4.0), (std::pair<double, double>{1.0, 1.0}));
    EXPECT_DOUBLE_EQ(data.getDataMaxY(), 30.0);
}

// The marker images are made once per context: plots of one shape share one texture.
TEST(Scatter, PlotsOfOneShapeShareTheContextsMarkerImage) {
    const std::vector<float> flat(10, 1.0f);
    Plotter plotter;
    plotter.line(flat);
    const std::vector<int> x{2, 5};
    const std::vector<float> y{1.0f, 1.0f};
    ScatterSettings settings;
    for (ScatterShape shape : {ScatterShape::circle, ScatterShape::cross, ScatterShape::circle}) {
        settings.shape = shape;
        plotter.scatter(x, y, settings);
    }
    // The capture comes before the texture names are read. OpenGL reserves the name 0 for no
    // texture, so the first check below shows that an image exists by then.
    plotter._grabFrameBuffer(0, 0);
    const auto& plots = subplot(plotter).plots().plots();
    // Plot 0 is the line, so the scatter plots start at 1: circle, cross, circle.
    const auto texture = [&](std::size_t i) { return dynamic_cast<const ScatterPlot&>(*plots[i]).textureName(); };
    EXPECT_NE(texture(1), 0u);
    EXPECT_NE(texture(1), texture(2));
    EXPECT_EQ(texture(1), texture(3));
}

TEST(Scatter, LabelsAndTimePointsLandOnTheirDatapoints) {
    Plotter plotter;
    // Label "b" stands at indices 1 and 3, and the marker is expected at 3, the later of the two.
    const std::vector<std::string> labels{"a", "b", "c", "b"};
    const std::vector<float> y(4, 1.0f);
    plotter.line(y, labels);
    const std::vector<std::string> at{"b"};
    const std::vector<float> value{9.0f};
    plotter.scatter(at, value);
    EXPECT_EQ(subplot(plotter).plots().getMinMaxInViewRange(3.0, 3.0), (std::pair<double, double>{1.0, 9.0}));
}

// Refusals are in the table of every kind's.
TEST(Scatter, ATimePointOfTheAxisPlacesAMarker) {
    Plotter plotter;
    std::vector<TimePoint> times{TimePoint(std::chrono::hours(1)), TimePoint(std::chrono::hours(2))};
    const std::vector<float> y{1.0f, 2.0f};
    plotter.line(y, times);
    const std::vector<float> one{1.0f};
    // The marker's time equals the axis' second time point, so it can be placed; the count of 2 is
    // the line plus the accepted scatter plot.
    std::vector<TimePoint> second{times[1]};
    plotter.scatter(second, one);
    EXPECT_EQ(subplot(plotter).plots().plots().size(), 2u);
    // The cast makes a value that is none of the named shapes, and the conversion to text must
    // refuse it with an exception.
    EXPECT_THROW(utils_scatterShapeEnumToStr(static_cast<ScatterShape>(4)), std::invalid_argument);
}

}  // namespace
