// Annotations: texts clear of the bars by a fixed gap at every zoom, later ones giving way
// where texts would overlap (the same ones while panning), their refusals, and clearing.
#include "ThrownMessage.h"
#include "GlTestSupport.h"

#include "charts/axes/AnnotationLayer.h"
#include "scene/RenderManager.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace kestrel;

namespace {

// Datapoints run from 0 to 39. The exact refusal text checked further down spells out both 40 and
// 39, so it has to change along with this number.
constexpr int kCandles = 40;

using Candles = CandleSeries;

// The curve given here swings between 95 and 105, with a full period of about 25 candles (2π times
// 4), so highs and lows differ across the chart.
Candles zigzag() {
    return utils_candlesAround(kCandles, 1.0f, [](int i) { return 100.0f + 5.0f * std::sin(i / 4.0f); });
}

// Rows (from the bottom) of the pixels around column `x` that are strongly of `rgb`.
std::vector<int> rowsOf(const Frame& f, int x, glm::ivec3 rgb) {
    // Filled in ascending order without duplicates, so front() is the lowest matching row and
    // back() the highest. It stays empty when the colour is not found, so callers assert on that
    // before using either.
    std::vector<int> rows;
    for (int y = 0; y < f.height; ++y) {
        // A window of 51 columns, because the strokes of a text are spread around its datapoint
        // and the centre column alone may fall between them.
        for (int dx = -25; dx <= 25; ++dx) {
            // Near the frame's edge the clamp reads the border column again instead of a pixel
            // outside the frame.
            const glm::ivec4 c = f.atGl(std::clamp(x + dx, 0, f.width - 1), y);
            // The wide tolerance admits blended edge pixels. Test colours must therefore differ by
            // at least 70 in some channel from whatever else is drawn near the column.
            if (std::abs(c.r - rgb.r) < 70 && std::abs(c.g - rgb.g) < 70 && std::abs(c.b - rgb.b) < 70) {
                rows.push_back(y);
                // One matching pixel is enough for a row; going on would add the same row again.
                break;
            }
        }
    }
    return rows;
}

// Without a marker shape, the given colour belongs to the text alone, so rows found by that colour
// measure the text and nothing else.
AnnotationSettings textOnly(AnnotationPosition position, std::vector<float> color) {
    AnnotationSettings s;
    s.position = position;
    s.shape = AnnotationShape::none;
    s.textColor = std::move(color);
    s.fontSize = 14;
    return s;
}

TEST(Annotations, TextsStandClearOfTheBarByTheSameGapAtEveryZoom) {
    Plotter plotter;
    const Candles c = zigzag();
    plotter.candlestick(c.open, c.high, c.low, c.close);
    // The value 0.0 does not place a text set above or below its bar: the checks below expect it
    // at the candle's high or low.
    plotter.annotate(20, "WW", 0.0, textOnly(AnnotationPosition::aboveBar, {1, 0, 1, 1}));
    plotter.annotate(10, "MM", 0.0, textOnly(AnnotationPosition::belowBar, {0, 0, 1, 1}));
    const double gap = AnnotationLayer::kBarGap + AnnotationLayer::kTextGap;
    // Datapoints 10 and 20 lie inside each of these views. The gap is in pixels, so it must stay
    // the same while the candles grow.
    for (const auto& [from, to] : {std::pair{0, 39}, {5, 30}, {8, 24}}) {
        plotter.setXView(from, to);
        const Frame f = frame(plotter);
        // Built again for each view, since the same datapoint and price fall on other pixels after
        // a zoom.
        PixelMap map(plotter, subplot(plotter));
        const std::vector<int> above = rowsOf(f, map.column(20), {255, 0, 255});
        ASSERT_FALSE(above.empty()) << from << "-" << to;
        // Rows count from the bottom, so the text's lowest row less the row of the high is the
        // free space between them. Below the bar the roles swap: the low less the text's highest
        // row.
        EXPECT_NEAR(above.front() - map.row(c.high[20]), gap, 2.0) << from << "-" << to;
        const std::vector<int> below = rowsOf(f, map.column(10), {0, 0, 255});
        ASSERT_FALSE(below.empty()) << from << "-" << to;
        EXPECT_NEAR(map.row(c.low[10]) - below.back(), gap, 2.0) << from << "-" << to;
    }
}

TEST(Annotations, AtAValueTheMarkerIsCentredThereAndTheTextAboveIt) {
    Plotter plotter;
    const Candles c = zigzag();
    plotter.candlestick(c.open, c.high, c.low, c.close);
    AnnotationSettings s;
    s.shape = AnnotationShape::square;
    s.color = {0, 0, 1, 1};
    // Marker and text get different colours so that rowsOf can tell them apart in the same
    // columns.
    s.textColor = std::vector<float>{1, 0, 1, 1};
    s.markerSize = 12;
    plotter.annotate(30, "Event", 103.0, s);
    const Frame f = frame(plotter);
    PixelMap map(plotter, subplot(plotter));
    const std::vector<int> square = rowsOf(f, map.column(30), {0, 0, 255});
    ASSERT_FALSE(square.empty());
    EXPECT_NEAR(0.5 * (square.front() + square.back()), map.row(103.0), 1.5);
    // Both end rows belong to the square, hence the + 1: rows 200 to 211 make 12.
    EXPECT_NEAR(square.back() - square.front() + 1, 12, 1);
    const std::vector<int> text = rowsOf(f, map.column(30), {255, 0, 255});
    ASSERT_FALSE(text.empty());
    // Only the text gap counts here, measured from the marker's top row; the bar gap plays no part
    // for an annotation placed at a value.
    EXPECT_NEAR(text.front() - square.back(), AnnotationLayer::kTextGap, 2.0);
}

// Which annotations a frame shows, by datapoint.
std::vector<int> shownIndices(Plotter& plotter) {
    // Drawn for its effect only: the layer's shown() is read afterwards to learn what this frame
    // chose.
    frame(plotter);
    const AnnotationLayer* layer = subplot(plotter).annotations();
    std::vector<int> indices;
    // The ids are positions in entries(), not datapoints, so each is looked up to get its index.
    for (std::uint32_t id : layer->shown()) {
        indices.push_back(layer->entries()[id].index);
    }
    // Callers subtract neighbours and compare whole lists, so the result must not depend on the
    // order in which the layer picked the texts.
    std::sort(indices.begin(), indices.end());
    return indices;
}

TEST(Annotations, OverlappingTextsGiveWayAndTheSameStayWhilePanning) {
    Plotter plotter;
    const int n = 3000;
    std::vector<float> y(n);
    std::vector<int> xs(n);
    std::vector<std::string> texts(n);
    for (int i = 0; i < n; ++i) {
        y[i] = std::sin(i / 50.0f);
        xs[i] = i;
        // Adding 1000 keeps the number at four digits, from 1000 to 3999.
        texts[i] = "Note " + std::to_string(1000 + i);  // all of one width
    }
    plotter.line(y);
    plotter.annotations(xs, texts, y);
    plotter.setXView(0, n - 1);
    const std::vector<int> whole = shownIndices(plotter);
    // Guards the loop below, which would pass without checking anything if fewer than two texts
    // were shown.
    ASSERT_GT(whole.size(), 5u);
    EXPECT_LT(whole.size(), 200u);
    // Shown texts stand at least a text's width apart, at the pixels per datapoint.
    const PixelMap map(plotter, subplot(plotter));
    // Measured across 1000 datapoints so that any rounding of the two columns hardly affects the
    // result; neighbouring columns would be too close together for that.
    const double perDatapoint = (map.column(1000) - map.column(0)) / 1000.0;
    // The annotations were added without settings, so this relies on their default text being
    // Arial at size 12. Another default would need the same change here.
    const double textWidth =
        implOf(plotter).activeRenderManager().resources().glyphAtlas(Font::arial, 12).shape("Note 1000").advance;
    // The indices are sorted, so checking each against the one before it covers every pair.
    for (std::size_t i = 1; i < whole.size(); ++i) {
        EXPECT_GE((whole[i] - whole[i - 1]) * perDatapoint, textWidth) << whole[i];
    }

    // Panned at one zoom: annotations in view both times are shown both times, or neither.
    plotter.setXView(1000, 1200);
    // Both views span 200 datapoints, so the zoom is equal and only the position moves, by 37. A
    // choice counted from the view's left edge would shift with it and fail the comparison.
    const std::vector<int> first = shownIndices(plotter);
    plotter.setXView(1037, 1237);
    const std::vector<int> second = shownIndices(plotter);
    const auto within = [](const std::vector<int>& v, int lo, int hi) {
        std::vector<int> out;
        std::copy_if(v.begin(), v.end(), std::back_inserter(out), [&](int i) { return i >= lo && i <= hi; });
        return out;
    };
    // 1040 to 1195 lies inside both views, whose overlap is 1037 to 1200, and leaves out the few
    // datapoints next to the edges. Requiring more than three keeps two empty lists from passing
    // as equal.
    ASSERT_GT(within(first, 1040, 1195).size(), 3u);
    EXPECT_EQ(within(first, 1040, 1195), within(second, 1040, 1195));
    // Zoomed in far enough, every one shows.
    plotter.setXView(1500, 1504);
    // The filter drops texts just outside the view that the layer may also count as shown.
    EXPECT_EQ(within(shownIndices(plotter), 1500, 1504), (std::vector<int>{1500, 1501, 1502, 1503, 1504}));
}

TEST(Annotations, RefusalsNameTheirCauseAndChangeNothing) {
    Plotter plotter;
    EXPECT_NE(messageOf<std::runtime_error>([&] { plotter.annotate(0, "x", 1.0); }).find("no plot"),
              std::string::npos);
    const Candles c = zigzag();
    plotter.candlestick(c.open, c.high, c.low, c.close);
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.annotate(kCandles, "x", 1.0); }),
              "The annotation's x 40 is outside the datapoints of the plot (0 to 39).");
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.annotate(3, "x", std::nan("")); }),
              "annotate: y must be a finite number within float range, not nan.");
    // Two x values and two y values against a single text: the message has to give all three
    // counts.
    EXPECT_NE(messageOf<std::invalid_argument>([&] {
                  plotter.annotations(std::vector<int>{1, 2}, {"only one"}, {1.0f, 2.0f});
              }).find("2 x values, 2 y values and 1 texts"),
              std::string::npos);
    AnnotationSettings tiny;
    tiny.fontSize = 1;
    EXPECT_NE(messageOf<std::invalid_argument>([&] { plotter.annotate(3, "x", 1.0, tiny); }).find("fontSize"),
              std::string::npos);
    // None of the refused calls above may leave even an empty layer behind.
    EXPECT_EQ(subplot(plotter).annotations(), nullptr);

    // The y values may be left empty here because the texts are placed by their bars.
    plotter.annotations(std::vector<int>{1, 2}, {"a", "b"}, {}, textOnly(AnnotationPosition::aboveBar, {1, 0, 0, 1}));
    ASSERT_NE(subplot(plotter).annotations(), nullptr);
    EXPECT_EQ(subplot(plotter).annotations()->size(), 2u);
    plotter.clearAnnotations();
    // Clearing empties the layer but keeps it, so the pointer is still valid, unlike before the
    // first accepted annotation.
    EXPECT_EQ(subplot(plotter).annotations()->size(), 0u);
}

// The first and last columns of a row (from the bottom) near `rgb`.
std::pair<int, int> spanOf(const Frame& f, int row, glm::ivec3 rgb) {
    // Both stay -1 when no pixel matches, which the last check of the next test uses to show that
    // the shading is gone.
    int first = -1;
    int last = -1;
    for (int x = 0; x < f.width; ++x) {
        const glm::ivec4 c = f.atGl(x, row);
        // Stricter than rowsOf, because the columns found here are compared with expected edges to
        // within a pixel.
        if (std::abs(c.r - rgb.r) < 30 && std::abs(c.g - rgb.g) < 30 && std::abs(c.b - rgb.b) < 30) {
            first = first < 0 ? x : first;
            // Moves on with each match, so gaps inside the span, such as another line drawn over
            // it, do not end it.
            last = x;
        }
    }
    return {first, last};
}

TEST(Annotations, AShadedRangeCoversItsDatapointsColumnsALineStandsOnItsDatapointAndASegmentJoinsItsEnds) {
    Plotter plotter;
    std::vector<TimePoint> days;
    std::vector<float> y;
    for (int i = 0; i < kCandles; ++i) {
        // One datapoint per day, so an hour's shift in the range below falls strictly between two
        // datapoints.
        days.push_back(TimePoint{} + std::chrono::hours(24 * (19'000 + i)));
        y.push_back(static_cast<float>(i % 2));
    }
    plotter.line(y, days);
    // Ends between datapoints keep the datapoints within: 10 to 20.
    plotter.shadeRange(days[9] + std::chrono::hours(1), days[21] - std::chrono::hours(1), std::vector<float>{1, 0, 1, 1},
                       "Range");
    VerticalLineSettings solid;
    solid.color = std::vector<float>{0, 0, 1, 1};
    // A dashed line could have a gap at the one row that is sampled.
    solid.dashed = false;
    solid.width = 1.0;
    plotter.addVerticalLine(30, "Event", solid);
    const Frame f = frame(plotter);
    PixelMap map(plotter, subplot(plotter));
    const int row = map.row(0.5);
    const auto [first, last] = spanOf(f, row, {255, 0, 255});
    // The shading reaches half-way to the neighbouring datapoints, so 10 to 20 covers their full
    // columns: from the middle of 9 and 10 to the middle of 20 and 21.
    EXPECT_NEAR(first, 0.5 * (map.column(9) + map.column(10)), 1.0);
    EXPECT_NEAR(last, 0.5 * (map.column(20) + map.column(21)), 1.0);
    const auto [lineFirst, lineLast] = spanOf(f, row, {0, 0, 255});
    EXPECT_NEAR(0.5 * (lineFirst + lineLast), map.column(30), 1.0);
    EXPECT_LE(lineLast - lineFirst, 2);

    EXPECT_NE(messageOf<std::invalid_argument>([&] { plotter.shadeRange(20, 10); }).find("ends (datapoint 10) before"),
              std::string::npos);
    // A segment from (5, 0) to (15, 1) passes through its middle at every zoom.
    plotter.addSegment(5, 0.0, 15, 1.0, std::vector<float>{0, 0.8f, 0, 1}, 2.0);
    for (const auto& [from, to] : {std::pair{0, 39}, {3, 20}}) {
        plotter.setXView(from, to);
        const Frame zoomed = frame(plotter);
        PixelMap at(plotter, subplot(plotter));
        // The green of 0.8 is 204 of 255. The window takes in columns on both sides of datapoint
        // 10, so a sloping line gives a band of rows whose centre, not its ends, is compared with
        // the value 0.5.
        const std::vector<int> rows = rowsOf(zoomed, at.column(10), {0, 204, 0});
        ASSERT_FALSE(rows.empty()) << from;
        EXPECT_NEAR(0.5 * (rows.front() + rows.back()), at.row(0.5), 25) << from;
    }
    EXPECT_EQ(plotter.listAnnotations().back().kind, AnnotationKind::segment);
    EXPECT_NE(messageOf<std::invalid_argument>([&] { plotter.addSegment(5, std::nan(""), 6, 1.0); })
                  .find("startY"),
              std::string::npos);
    plotter.clearAnnotations();
    EXPECT_TRUE(subplot(plotter).annotations()->verticalMarks().empty());
    EXPECT_TRUE(subplot(plotter).annotations()->segments().empty());
    // The view is still 3 to 20, where the shaded range would be visible, so finding no such
    // colour means it was removed and not just out of view.
    EXPECT_EQ(spanOf(frame(plotter), row, {255, 0, 255}).first, -1);
}

}  // namespace

namespace {

// The name of the first readout at (x, y) when it reads no values: an annotation's text.
std::string textUnder(const LinkedSubplot& s, double x, double y) {
    // The cursor's x may be fractional; the datapoint passed along is the nearest one.
    const std::vector<PlotReadout> readouts = s.readouts(x, y, static_cast<int>(std::lround(x)), 0, false);
    return !readouts.empty() && readouts.front().lines.empty() ? readouts.front().name : std::string();
}

// Labels of vertical lines and ranges give way as annotation texts do: on each label line a
// label that would run into the earlier one is left out, by the zoom alone.
TEST(Annotations, MarkLabelsThatWouldOverlapGiveWay) {
    Plotter plotter;
    const Candles c = zigzag();
    plotter.candlestick(c.open, c.high, c.low, c.close);
    for (int x : {5, 6, 7, 30}) {
        plotter.addVerticalLine(x, "Earnings");
    }
    plotter.shadeRange(15, 16, std::nullopt, "Session");
    plotter.shadeRange(17, 18, std::nullopt, "Session");
    const auto shownAt = [&](int from, int to) {
        plotter.setXView(from, to);
        frame(plotter);
        const LinkedSubplot& s = subplot(plotter);
        // One flag per mark, in the order added: the four lines first, then the two ranges.
        return s.annotations()->labelsShown(s.frameContext(), 1.0);
    };
    const std::vector<bool> wide = shownAt(0, 30);
    // The line at 5 keeps its label and those at 6 and 7 lose theirs, while 30 is far enough away.
    // Of the ranges, the one from 15 keeps its label and the one from 17 gives way.
    EXPECT_EQ(wide, (std::vector<bool>{true, false, false, true, true, false})) << "a datapoint or two apart";
    EXPECT_EQ(shownAt(8, 38), wide) << "a pan changes nothing";
    EXPECT_EQ(shownAt(4, 9), (std::vector<bool>{true, true, true, true, true, true})) << "zoomed in, all fit";
}

TEST(Annotations, ThePopupReadsTheTextUnderTheCursorAndItemsAreListedAndRemoved) {
    Plotter plotter;
    const Candles c = zigzag();
    plotter.candlestick(c.open, c.high, c.low, c.close);
    // Kept as the reference for the end of the test, when everything added has been removed again.
    const Frame before = frame(plotter);
    plotter.annotate(20, "Buy", 101.0);
    plotter.annotate(30, "Sell", 0.0, textOnly(AnnotationPosition::aboveBar, {1, 0, 0, 1}));
    plotter.addVerticalLine(5, "Open");
    plotter.shadeRange(8, 12, std::nullopt, "Session");
    frame(plotter);
    const LinkedSubplot& s = subplot(plotter);
    const FrameContext f = s.frameContext();
    // Turns pixel distances into chart values, so the probes below keep their distance on screen
    // whatever the price range: 10 units over 500 pixels would give 0.02 per pixel.
    const double valuePerPixel = (f.yMax - f.yMin) / f.bandHeight;
    EXPECT_EQ(textUnder(s, 20.0, 101.0), "Buy");                        // on the marker
    EXPECT_EQ(textUnder(s, 20.0, 101.0 + 15 * valuePerPixel), "Buy");   // on its text above it
    // The candle still answers here, but its readout has value lines, so textUnder returns an
    // empty string.
    EXPECT_EQ(textUnder(s, 20.0, 101.0 - 40 * valuePerPixel), "");
    EXPECT_EQ(textUnder(s, 30.0, c.high[30] + 12 * valuePerPixel), "Sell");
    EXPECT_EQ(textUnder(s, 25.0, 101.0), "");
    // The candle's values follow the text in the same popup.
    EXPECT_EQ(s.readouts(20.0, 101.0, 20, 0, false).size(), 2u);

    std::vector<AnnotationItem> items = plotter.listAnnotations();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].kind, AnnotationKind::text);
    EXPECT_EQ(items[0].value, 101.0);
    EXPECT_EQ(items[1].position, AnnotationPosition::aboveBar);
    EXPECT_EQ(items[2].kind, AnnotationKind::verticalLine);
    EXPECT_EQ(items[3].kind, AnnotationKind::shadedRange);
    EXPECT_EQ(std::make_tuple(items[3].from, items[3].to, items[3].text), std::make_tuple(8, 12, std::string("Session")));

    // The argument is a position in the current list, not a lasting id: once "Buy" is gone, "Sell"
    // moves to position 0.
    plotter.removeAnnotation(0);
    items = plotter.listAnnotations();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, "Sell");
    frame(plotter);
    EXPECT_EQ(textUnder(subplot(plotter), 20.0, 101.0), "");
    EXPECT_EQ(textUnder(subplot(plotter), 30.0, c.high[30] + 12 * valuePerPixel), "Sell");
    // Three items remain, at positions 0 to 2, so 3 is the first position refused.
    EXPECT_NE(messageOf<std::invalid_argument>([&] { plotter.removeAnnotation(3); }).find("no annotation 3"),
              std::string::npos);
    for (int i = 0; i < 3; ++i) {
        // The rest move down after each removal, so removing position 0 three times empties the
        // list; counting upwards would run past its end.
        plotter.removeAnnotation(0);
    }
    EXPECT_TRUE(plotter.listAnnotations().empty());
    // Compares every byte, so a leftover mark or a changed price range would fail it.
    EXPECT_EQ(frame(plotter).bytes, before.bytes);
}

}  // namespace

namespace {

// Every kind saved with the drawn lines, loaded onto the same candles in a new chart, draws
// the same frame; a file too large to load again is not written.
TEST(Annotations, EveryKindRoundTripsThroughTheDrawnLinesFile) {
    // Qt deletes the directory and the saved file when this object goes out of scope.
    QTemporaryDir dir;
    const std::string file = dir.filePath("marks.json").toStdString();
    const Candles c = zigzag();
    std::vector<TimePoint> days;
    for (int i = 0; i < kCandles; ++i) {
        days.push_back(TimePoint{} + std::chrono::hours(24 * (19'000 + i)));
    }
    // Both charts need the same candles and times, as the marks are placed by time and by the
    // bars' highs and lows.
    const auto chart = [&](Plotter& plotter) { plotter.candlestick(c.open, c.high, c.low, c.close, days); };
    Plotter saved;
    chart(saved);
    AnnotationSettings boxed = textOnly(AnnotationPosition::belowBar, {0, 0, 1, 1});
    boxed.backgroundColor = std::vector<float>{1, 1, 0, 0.8f};
    boxed.shape = AnnotationShape::arrowUp;
    saved.annotations(std::vector<TimePoint>{days[4], days[25]}, {"Buy", "Buy again"}, {0, 0}, boxed);
    saved.annotate(days[12], "Note", 101.5);
    saved.addVerticalLine(days[30], "Earnings");
    saved.shadeRange(days[6], days[9], std::vector<float>{1, 0, 1, 0.3f}, "Session");
    saved.addSegment(days[4], c.low[4], days[12], 101.5, std::vector<float>{0, 0.6f, 0, 1}, 2.5);
    PriceLineSettings stop;
    stop.label = "Stop";
    stop.color = std::vector<float>{0.8f, 0, 0, 1};
    stop.width = 2.0;
    stop.dashed = true;
    saved.addPriceLine(98.0, stop);
    saved.addDrawnLine(days[2], 97.0, days[20], 104.0);
    const Frame before = frame(saved);
    saved.saveDrawnLines(file);

    Plotter loaded;
    chart(loaded);
    // Loading replaces what the chart holds: if this text survived, both the count and the frame
    // would differ.
    loaded.annotate(1, "replaced by the file's", 100.0);
    loaded.loadDrawnLines(file);
    EXPECT_EQ(loaded.listAnnotations().size(), saved.listAnnotations().size());
    EXPECT_EQ(frame(loaded).bytes, before.bytes);

    Plotter crowded;
    chart(crowded);
    // Each text has 21 characters, so 600,000 of them take 12.6 million before any other field is
    // written. The remaining fields push the file past the limit of 16,777,216.
    const std::vector<int> xs(600'000, 3);
    crowded.annotations(xs, std::vector<std::string>(xs.size(), "a text of some length"), std::vector<float>(xs.size(), 100.0f));
    EXPECT_NE(messageOf<std::runtime_error>([&] { crowded.saveDrawnLines(file); })
                  .find("more than the 16777216 a drawn lines file may hold"),
              std::string::npos);
    // The refused save used the same path, so this shows that the good file was not overwritten or
    // cut short. It also shows that loading a second time does not double the marks.
    loaded.loadDrawnLines(file);  // the earlier file stands
    EXPECT_EQ(frame(loaded).bytes, before.bytes);
}

}  // namespace
