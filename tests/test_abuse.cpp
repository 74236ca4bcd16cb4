// Abusive calls through the public interface, each case in a process of its own (a crash
// cannot hide the others): each ends in a clear exception or in a sound chart.
#include "GlTestSupport.h"
#include "RecordWith.h"
#include "ThrownMessage.h"

#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"
#include "widgets/CentralOpenGlWidget.h"
#include "widgets/PlotWrapperWidget.h"

#include "../benchmarks/ResidentMemory.h"

#include <date/date.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QEnterEvent>
#include <QMouseEvent>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <csignal>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace kestrel;

namespace {

const float kInf = std::numeric_limits<float>::infinity();
// NaN compares false with everything, so a check written as "below the minimum or above the
// maximum" would let it pass. That is why many fields are tried with NaN and not just with a
// number out of range.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// One call that must be refused. Where a suite turns name into the test's name, it must be unique
// there and made of letters, digits and underscores.
struct Refusal {
    const char* name;
    std::function<void(Plotter&)> call;
    // Compared whole, so a change of wording in the library has to be made here too. Just the
    // pointer is stored: use a literal or a constant that lasts as long as the tests.
    const char* message;
};

// GoogleTest prints a failing parameter with this operator; without it the record would be shown
// as raw bytes.
std::ostream& operator<<(std::ostream& out, const Refusal& r) { return out << r.name; }

// Static because plots are views on their series: the values must outlast each plotter that shows
// them.
const std::vector<float>& tenValues() {
    static const std::vector<float> y{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    return y;
}

LineSettings lineWidth(double width) {
    LineSettings s;
    s.width = width;
    return s;
}

class RefusedCalls : public ::testing::TestWithParam<Refusal> {};

// Takes a frame on either side of the refused call and compares them byte for byte, so a call that
// changes something visible before it throws fails here, even with the right message.
TEST_P(RefusedCalls, ThrowAClearMessageAndLeaveTheChartAsItWas) {
    Plotter plotter;
    plotter.line(tenValues());
    const Frame before = Frame::from(plotter._grabFrameBuffer(0, 0));
    // If nothing is thrown, messageOf returns its marker and the comparison fails with it. An
    // exception of a type that is not std::invalid_argument passes through and fails the test.
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { GetParam().call(plotter); }), GetParam().message);
    const Frame after = Frame::from(plotter._grabFrameBuffer(0, 0));
    EXPECT_EQ(before.bytes, after.bytes);
}

// Each case breaks one rule and keeps the rest of the call valid, so the expected message can come
// from just one check. Keep to that when adding a case: with two faults, the result would depend
// on the order of the checks.
INSTANTIATE_TEST_SUITE_P(
    Abuse, RefusedCalls,
    ::testing::Values(
        Refusal{"null_series", [](Plotter& p) { p.line({nullptr, 10}); },
                "y is a null pointer, but 10 datapoints were given."},
        Refusal{"null_candles",
                [](Plotter& p) {
                    // Three of the four arrays are good, so the message has to pick out high and
                    // not simply the first argument.
                    const float* y = tenValues().data();
                    p.candlestick({y, 10}, {nullptr, 10}, {y, 10}, {y, 10});
                },
                "high is a null pointer, but 10 datapoints were given."},
        Refusal{"zero_line_width", [](Plotter& p) { p.line(tenValues(), lineWidth(0.0)); },
                "The line width must be a finite number above 0, not 0."},
        Refusal{"nan_line_width", [](Plotter& p) { p.line(tenValues(), lineWidth(kNaN)); },
                "The line width must be a finite number above 0, not nan."},
        Refusal{"negative_line_width", [](Plotter& p) { p.line(tenValues(), lineWidth(-1.0)); },
                "The line width must be a finite number above 0, not -1."},
        Refusal{"candle_mode",
                [](Plotter& p) {
                    const auto& y = tenValues();
                    // The cast produces a value that no enumerator has. The same ten values serve
                    // as open, high, low and close, which makes flat but valid candles, so the
                    // mode is all that is wrong.
                    p.candlestick(y, y, y, y, with<CandlestickSettings>([](auto& s) { s.mode = static_cast<CandlestickMode>(9); }));
                },
                "The candlestick mode must be between 0 and 4, not 9."},
        Refusal{"candle_width_nan",
                [](Plotter& p) {
                    const auto& y = tenValues();
                    p.candlestick(y, y, y, y, with<CandlestickSettings>([](auto& s) { s.candleWidthRatio = kNaN; }));
                },
                "candleWidthRatio must be between 0.01 and 1, not nan."},
        Refusal{"bar_width_negative",
                [](Plotter& p) {
                    BarSettings s;
                    s.widthRatio = -1.0;
                    p.bar(tenValues(), s);
                },
                "widthRatio must be between 0.01 and 1, not -1."},
        Refusal{"scatter_size_nan",
                [](Plotter& p) {
                    ScatterSettings s;
                    s.markerSizeFixed = kNaN;
                    // Static for the same reason as tenValues: the marker values are handed over
                    // as a view.
                    static const std::vector<float> one{1};
                    p.scatter(std::vector<int>{1}, one, s);
                },
                "markerSizeFixed must be a finite number above 0, not nan."},
        Refusal{"colour_nan",
                [](Plotter& p) {
                    BarSettings s;
                    // The first entry is good and the second is NaN, so a check that looked at the
                    // first entry alone would miss it.
                    s.color = {0.5f, kNaN};
                    p.bar(tenValues(), s);
                },
                "Color RGBA entries must be a value between 0 and 1."},
        Refusal{"legend_font_size",
                [](Plotter& p) {
                    p.setLegend(std::vector<std::string>{"a"}, with<LegendSettings>([](auto& s) { s.fontSize = -1; }));
                },
                "The legend font size must be between 1 and 200, not -1."},
        Refusal{"legend_font",
                [](Plotter& p) {
                    p.setLegend(std::vector<std::string>{"a"}, with<LegendSettings>([](auto& s) { s.font = static_cast<Font>(5); }));
                },
                "Invalid font."},
        Refusal{"crosshair_font",
                [](Plotter& p) {
                    CrosshairSettings s;
                    s.font = static_cast<Font>(7);
                    p.setCrosshairSettings(s);
                },
                "Invalid font."},
        Refusal{"hover_font",
                [](Plotter& p) {
                    HoverValueSettings s;
                    s.font = static_cast<Font>(-1);
                    p.setHoverValueSettings(s);
                },
                "Invalid font."},
        Refusal{"legend_scale",
                [](Plotter& p) {
                    p.setLegend(std::vector<std::string>{"a"}, with<LegendSettings>([](auto& s) { s.legendSizeScalar = 0.0f; }));
                },
                "legendSizeScalar must be a finite number above 0, not 0."},
        Refusal{"linked_height_zero", [](Plotter& p) { p.addLinkedSubplot(0.0); },
                "heightAsProportion must be between 0.001 and 0.999, not 0."},
        Refusal{"linked_height_nan", [](Plotter& p) { p.addLinkedSubplot(std::nan("")); },
                "heightAsProportion must be between 0.001 and 0.999, not nan."},
        Refusal{"linked_height_huge", [](Plotter& p) { p.addLinkedSubplot(1e9); },
                "heightAsProportion must be between 0.001 and 0.999, not 1000000000."},
        Refusal{"resize_negative", [](Plotter& p) { p.resizeLinkedSubplots({-0.5}); },
                "A linked subplot height must be between 0.001 and 1, not -0.5."},
        Refusal{"grid_row_negative", [](Plotter& p) { p.addSubplot(-1, 0, 1, 1); },
                "row must be between 0 and 99, not -1."},
        Refusal{"grid_span_zero", [](Plotter& p) { p.addSubplot(0, 1, 0, 1); },
                "rowSpan must be between 1 and 100, not 0."},
        Refusal{"grid_row_huge", [](Plotter& p) { p.addSubplot(INT_MAX, 0, 1, 1); },
                "row must be between 0 and 99, not 2147483647."},
        Refusal{"candle_high_below_low",
                [](Plotter& p) {
                    std::vector<float> o(10, 5), h(10, 6), l(10, 4), c(10, 5);
                    // Candle 1 now has high 4 and low 6, with open and close still 5. The index in
                    // the message counts from 0.
                    std::swap(h[1], l[1]);
                    p.candlestick(o, h, l, c);
                },
                "Candle 1 has its high 4 below its low 6."},
        Refusal{"candle_close_outside",
                [](Plotter& p) {
                    std::vector<float> o(10, 5), h(10, 6), l(10, 4), c(10, 5);
                    // Candle 2 closes at 7 while its range is 4 to 6. High and low are in order,
                    // so the check that compares those two lets it pass and the one for the close
                    // has to catch it.
                    c[2] = 7;
                    p.candlestick(o, h, l, c);
                },
                "Candle 2 has its close 7 outside its low 4 and high 6."},
        Refusal{"max_ticks_beyond",
                [](Plotter& p) {
                    XAxisSettings s;
                    // One above the limit of 50, so an off-by-one in the comparison shows.
                    s.maxNumTicks = 51;
                    p.setXAxisSettings(s);
                },
                "maxNumTicks cannot be bigger than 50."},
        Refusal{"min_ticks_above_max",
                [](Plotter& p) {
                    YAxisSettings s;
                    // Both numbers are within their own limits; just their order is wrong, and the
                    // message quotes both.
                    s.minNumTicks = 20;
                    s.maxNumTicks = 10;
                    p.setYAxisSettings(s);
                },
                "minNumTicks (20) cannot be bigger than maxNumTicks (10)."},
        Refusal{"decimals_negative",
                [](Plotter& p) {
                    YAxisSettings s;
                    s.tickLabelDecimalPlaces = -1;
                    p.setYAxisSettings(s);
                },
                "tickLabelDecimalPlaces must be between 0 and 10, not -1."}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });


// Every field of every settings record that has values to refuse, once each: refused when
// the operation is called, never later in a frame or a hover.

const std::vector<float> kBadColor{2.0f};
// The bad colour used with it has a single entry, 2, which lies above the upper bound of 1.
const char* const kColorMessage = "Color RGBA entries must be a value between 0 and 1.";
// Line and scatter colours are checked as they are expanded to RGBA.
const char* const kExpansionMessage = "CRITICAL_ERROR: RGBA color must be in the range [0, 1]";

// The record starts from its defaults and change alters one field, so a refusal must come from
// that field. change is captured by value because the returned Refusal outlives this call.
Refusal crosshair(const char* name, std::function<void(CrosshairSettings&)> change, const char* message) {
    return {name, [change](Plotter& p) { p.setCrosshairSettings(with<CrosshairSettings>(change)); }, message};
}
Refusal hover(const char* name, std::function<void(HoverValueSettings&)> change, const char* message) {
    return {name, [change](Plotter& p) { p.setHoverValueSettings(with<HoverValueSettings>(change)); }, message};
}
// Every text the library draws is UTF-8: bytes that are not are refused at their offset,
// whichever call brings them.
const std::string kNotUtf8 = "ab\xe2\x82";  // a euro sign cut short

// The offset in a message is where the bad sequence starts, not where the text ends: in kNotUtf8
// two good letters come first, so it is byte 2, and the range label has one letter in front, so
// byte 1. This suite passes no naming function, so GoogleTest numbers its cases, and the name in
// each Refusal appears when the parameter is printed.
INSTANTIATE_TEST_SUITE_P(
    TextNotUtf8, RefusedCalls,
    ::testing::Values(
        Refusal{"title", [](Plotter& p) { p.setTitle(kNotUtf8); }, "Text is not valid UTF-8 at byte 2"},
        Refusal{"x_label", [](Plotter& p) { p.setXLabel("\xff"); }, "Text is not valid UTF-8 at byte 0"},
        Refusal{"y_label", [](Plotter& p) { p.setYLabel("\xc0\xaf"); }, "Text is not valid UTF-8 at byte 0"},
        Refusal{"legend", [](Plotter& p) { p.setLegend(std::vector<std::string>{kNotUtf8}); },
                "Text is not valid UTF-8 at byte 2"},
        Refusal{"annotation",
                [](Plotter& p) { p.annotations(std::vector<int>{1, 2}, {"ok", kNotUtf8}, std::vector<float>{1, 2}); },
                "Text is not valid UTF-8 at byte 2"},
        Refusal{"vertical_line", [](Plotter& p) { p.addVerticalLine(2, "\xed\xa0\x80"); },
                "Text is not valid UTF-8 at byte 0"},
        Refusal{"range", [](Plotter& p) { p.shadeRange(1, 3, std::nullopt, "x\xf4\x90\x80\x80"); },
                "Text is not valid UTF-8 at byte 1"},
        Refusal{"price_line", [](Plotter& p) { p.addPriceLine(5.0, PriceLineSettings{kNotUtf8}); },
                "Text is not valid UTF-8 at byte 2"},
        Refusal{"drawn_line",
                [](Plotter& p) { p.addDrawnLine({DrawnLineKind::trend, 1, 2, 5, 6, "\x80"}); },
                "Text is not valid UTF-8 at byte 0"},
        Refusal{"x_labels",
                [](Plotter& p) {
                    // Nine labels are good and the one at index 7 is cut short. The message gives
                    // the datapoint as well, and its byte offset counts within that label, not
                    // across all of them.
                    static std::vector<std::string> labels(10, "\xe6\xa0\xaa");
                    labels[7] = "\xe6\xa0";
                    static const std::vector<float> y(10, 1.0f);
                    p.line(y, labels, std::nullopt, 0);
                },
                "The label of datapoint 7: Text is not valid UTF-8 at byte 0"}));

// The three records that follow this one use the same scheme as crosshair and hover: defaults, one
// changed field, one setter.
Refusal camera(const char* name, std::function<void(CameraSettings&)> change, const char* message) {
    return {name, [change](Plotter& p) { p.setCameraSettings(with<CameraSettings>(change)); }, message};
}
Refusal axis(const char* name, std::function<void(YAxisSettings&)> change, const char* message) {
    return {name, [change](Plotter& p) { p.setYAxisSettings(with<YAxisSettings>(change)); }, message};
}
Refusal legendField(const char* name, std::function<void(LegendSettings&)> change, const char* message) {
    // Gives one label for the one line that the test has drawn, so the settings are what gets
    // refused.
    return {name, [change](Plotter& p) { p.setLegend(std::vector<std::string>{"a"}, with<LegendSettings>(change)); },
            message};
}
Refusal candleField(const char* name, std::function<void(CandlestickSettings&)> change, const char* message) {
    return {name,
            [change](Plotter& p) {
                // Using one array for all four prices gives candles whose high equals their low
                // and whose close lies on both. They pass the checks on candle data, which leaves
                // the changed setting to be refused.
                const auto& y = tenValues();
                p.candlestick(y, y, y, y, with<CandlestickSettings>(change));
            },
            message};
}
Refusal scatterField(const char* name, std::function<void(ScatterSettings&)> change, const char* message) {
    return {name,
            [change](Plotter& p) {
                // One marker at datapoint 1, inside the ten that the test has drawn, so its
                // position is no reason to refuse it.
                static const std::vector<float> one{1};
                p.scatter(std::vector<int>{1}, one, with<ScatterSettings>(change));
            },
            message};
}

// Two kinds of lower bound appear in these messages. "Above 0" refuses 0 itself, as for
// keyPanSpeed, while "0 or more" takes it, so those fields are tried with a negative number, NaN
// or infinity. The long number for tickSize is the float -0.1f widened to double and printed in
// full: the nearest float to -0.1 is -0.10000000149011612.
INSTANTIATE_TEST_SUITE_P(
    Fields, RefusedCalls,
    ::testing::Values(
        camera("camera_keyZoomSpeed", [](auto& s) { s.keyZoomSpeed = kNaN; },
               "keyZoomSpeed must be a finite number above 0, not nan."),
        camera("camera_mouseZoomSpeed", [](auto& s) { s.mouseZoomSpeed = -1; },
               "mouseZoomSpeed must be a finite number above 0, not -1."),
        camera("camera_keyPanSpeed", [](auto& s) { s.keyPanSpeed = 0; },
               "keyPanSpeed must be a finite number above 0, not 0."),
        camera("camera_mousePanSpeed", [](auto& s) { s.mousePanSpeed = kInf; },
               "mousePanSpeed must be a finite number above 0, not inf."),
        camera("camera_wheelSpeed", [](auto& s) { s.wheelSpeed = -kInf; },
               "wheelSpeed must be a finite number above 0, not -inf."),
        camera("camera_yFitHeadroom", [](auto& s) { s.yFitHeadroom = kNaN; },
               "yFitHeadroom must be between 0 and 1, not nan."),
        camera("camera_yFitHeadroomPixels", [](auto& s) { s.yFitHeadroomPixels = -1; },
               "yFitHeadroomPixels must be between 0 and 1000, not -1."),
        crosshair("crosshair_fontSize", [](auto& s) { s.fontSize = 0; },
                  "The crosshair font size must be between 1 and 200, not 0."),
        crosshair("crosshair_linewidth", [](auto& s) { s.linewidth = kNaN; },
                  "The crosshair line width must be a finite number above 0, not nan."),
        crosshair("crosshair_lineColor", [](auto& s) { s.lineColor = kBadColor; }, kColorMessage),
        crosshair("crosshair_backgroundColor", [](auto& s) { s.backgroundColor = kBadColor; }, kColorMessage),
        crosshair("crosshair_fontColor", [](auto& s) { s.fontColor = kBadColor; }, kColorMessage),
        hover("hover_displayMode", [](auto& s) { s.displayMode = static_cast<DisplayMode>(3); },
              "The hover value display mode must be between 0 and 2, not 3."),
        hover("hover_fontSize", [](auto& s) { s.fontSize = 1000; },
              "The hover value font size must be between 1 and 200, not 1000."),
        hover("hover_fontColor", [](auto& s) { s.fontColor = kBadColor; }, kColorMessage),
        hover("hover_backgroundColor", [](auto& s) { s.backgroundColor = kBadColor; }, kColorMessage),
        hover("hover_borderColor", [](auto& s) { s.borderColor = kBadColor; }, kColorMessage),
        Refusal{"drawline_linewidth",
                [](Plotter& p) { p.setDrawLineSettings(with<DrawLineSettings>([](auto& s) { s.linewidth = -2; })); },
                "The drawn line width must be a finite number above 0, not -2."},
        Refusal{"drawline_color",
                [](Plotter& p) { p.setDrawLineSettings(with<DrawLineSettings>([](auto& s) { s.color = kBadColor; })); },
                kColorMessage},
        axis("axis_minNumTicks", [](auto& s) { s.minNumTicks = 0; }, "minNumTicks must be bigger than 0."),
        axis("axis_initNumTicks", [](auto& s) { s.initNumTicks = 0; }, "initNumTicks must be between 1 and 50, not 0."),
        axis("axis_tickLinewidth", [](auto& s) { s.tickLinewidth = kNaN; },
             "tickLinewidth must be a finite number of 0 or more, not nan."),
        axis("axis_tickSize", [](auto& s) { s.tickSize = -0.1f; },
             "tickSize must be a finite number of 0 or more, not -0.10000000149011612."),
        axis("axis_gridlineWidth", [](auto& s) { s.gridlineWidth = kInf; },
             "gridlineWidth must be a finite number of 0 or more, not inf."),
        axis("axis_axisLinewidth", [](auto& s) { s.axisLinewidth = -1; },
             "axisLinewidth must be a finite number of 0 or more, not -1."),
        axis("axis_gridlineColor", [](auto& s) { s.gridlineColor = kBadColor; }, kColorMessage),
        axis("axis_axisColor", [](auto& s) { s.axisColor = kBadColor; }, kColorMessage),
        axis("axis_fontColor", [](auto& s) { s.fontColor = kBadColor; }, kColorMessage),
        Refusal{"title_font",
                [](Plotter& p) {
                    // The text "t" is valid, so the font must be the reason for the refusal.
                    p.setTitle("t", with<TitleLabelSettings>([](auto& s) { s.font = static_cast<Font>(4); }));
                },
                "Invalid font."},
        Refusal{"xlabel_weight",
                [](Plotter& p) { p.setXLabel("x", with<AxisLabelSettings>([](auto& s) { s.weight = "heavy"; })); },
                "Invalid font weight: heavy (use thin, extralight, light, normal, regular, medium, demibold, bold, "
                "extrabold or black)"},
        Refusal{"ylabel_fontSize",
                [](Plotter& p) { p.setYLabel("y", with<AxisLabelSettings>([](auto& s) { s.fontSize = -3; })); },
                "The label font size must be between 1 and 200, not -3."},
        Refusal{"title_color",
                [](Plotter& p) { p.setTitle("t", with<TitleLabelSettings>([](auto& s) { s.color = kBadColor; })); },
                kColorMessage},
        legendField("legend_position", [](auto& s) { s.position = static_cast<LegendPosition>(5); },
                    "The legend position must be between 0 and 4, not 5."),
        legendField("legend_xBoxPad", [](auto& s) { s.xBoxPad = -1; },
                    "xBoxPad must be a finite number of 0 or more, not -1."),
        legendField("legend_yBoxPad", [](auto& s) { s.yBoxPad = kNaN; },
                    "yBoxPad must be a finite number of 0 or more, not nan."),
        legendField("legend_lineWidth", [](auto& s) { s.lineWidth = kInf; },
                    "lineWidth must be a finite number of 0 or more, not inf."),
        legendField("legend_lineHeight", [](auto& s) { s.lineHeight = -1; },
                    "lineHeight must be a finite number of 0 or more, not -1."),
        legendField("legend_xLinePadLeft", [](auto& s) { s.xLinePadLeft = -1; },
                    "xLinePadLeft must be a finite number of 0 or more, not -1."),
        legendField("legend_xLinePadRight", [](auto& s) { s.xLinePadRight = -1; },
                    "xLinePadRight must be a finite number of 0 or more, not -1."),
        legendField("legend_xTextPadRight", [](auto& s) { s.xTextPadRight = -1; },
                    "xTextPadRight must be a finite number of 0 or more, not -1."),
        legendField("legend_yInterItemPad", [](auto& s) { s.yInterItemPad = -1; },
                    "yInterItemPad must be a finite number of 0 or more, not -1."),
        legendField("legend_yItemPad", [](auto& s) { s.yItemPad = -1; },
                    "yItemPad must be a finite number of 0 or more, not -1."),
        legendField("legend_fontColor", [](auto& s) { s.fontColor = kBadColor; }, kColorMessage),
        legendField("legend_boxColor", [](auto& s) { s.boxColor = kBadColor; }, kColorMessage),
        Refusal{"legend_item_leftColor",
                [](Plotter& p) { p.setLegend(std::vector<LegendItem>{{"a", kBadColor, {0.0f}}}); }, kColorMessage},
        Refusal{"legend_item_rightColor",
                [](Plotter& p) { p.setLegend(std::vector<LegendItem>{{"a", {0.0f}, kBadColor}}); }, kColorMessage},
        candleField("candle_upColor", [](auto& s) { s.upColor = kBadColor; }, kColorMessage),
        candleField("candle_downColor", [](auto& s) { s.downColor = kBadColor; }, kColorMessage),
        candleField("candle_capWidthRatio", [](auto& s) { s.capWidthRatio = 2; },
                    "capWidthRatio must be between 0 and 1, not 2."),
        candleField("candle_lineModeLinewidth", [](auto& s) { s.lineModeLinewidth = 0; },
                    "The line mode line width must be a finite number above 0, not 0."),
        candleField("candle_lineModeMiterLimit", [](auto& s) { s.lineModeMiterLimit = kNaN; },
                    "The line mode miter limit must be a finite number above 0, not nan."),
        Refusal{"line_color",
                [](Plotter& p) { p.line(tenValues(), with<LineSettings>([](auto& s) { s.color = kBadColor; })); },
                kExpansionMessage},
        Refusal{"line_miterLimit",
                [](Plotter& p) { p.line(tenValues(), with<LineSettings>([](auto& s) { s.miterLimit = -1; })); },
                "The miter limit must be a finite number above 0, not -1."},
        Refusal{"bar_minValue",
                [](Plotter& p) { p.bar(tenValues(), with<BarSettings>([](auto& s) { s.minValue = kNaN; })); },
                "minValue must be between -3e+38 and 3e+38, not nan."},
        scatterField("scatter_shape", [](auto& s) { s.shape = static_cast<ScatterShape>(4); },
                     "Invalid scatter shape: 4. It must be circle, triangleUp, triangleDown or cross."),
        scatterField("scatter_color", [](auto& s) { s.color = kBadColor; }, kExpansionMessage),
        scatterField("scatter_markerSizeFree", [](auto& s) { s.markerSizeFree = -5; },
                     "markerSizeFree must be a finite number above 0, not -5.")),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// One change to otherwise default constructor arguments, and the whole message that the
// constructor must throw.
struct BadArgs {
    const char* name;
    std::function<void(PlotterArgs&)> change;
    const char* message;
};

std::ostream& operator<<(std::ostream& out, const BadArgs& b) { return out << b.name; }

class RefusedConstruction : public ::testing::TestWithParam<BadArgs> {};

// A constructor that throws gets no destructor call, so whatever it had begun must be undone on
// the way out. Building, filling and capturing a second plotter in the same process shows that the
// refusal left nothing behind that stops the next one.
TEST_P(RefusedConstruction, ThrowsBeforeAWindowExistsAndAPlotterWorksAfterwards) {
    PlotterArgs args;
    GetParam().change(args);
    // The plotter lives inside the lambda: were it accepted by mistake, it would be destroyed
    // again before the second one is built.
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { Plotter plotter(args); }), GetParam().message);
    Plotter plotter;
    plotter.line(tenValues());
    EXPECT_GT(Frame::from(plotter._grabFrameBuffer(0, 0)).width, 0);
}

// Width is tried on both sides of its range of 16 to 16384. The height margin of 301 sits one
// above its limit.
INSTANTIATE_TEST_SUITE_P(
    Abuse, RefusedConstruction,
    ::testing::Values(BadArgs{"width_zero", [](PlotterArgs& a) { a.width = 0; },
                              "The window width must be between 16 and 16384, not 0."},
                      BadArgs{"height_negative", [](PlotterArgs& a) { a.height = -5; },
                              "The window height must be between 16 and 16384, not -5."},
                      BadArgs{"width_huge", [](PlotterArgs& a) { a.width = 20000; },
                              "The window width must be between 16 and 16384, not 20000."},
                      BadArgs{"initial_view", [](PlotterArgs& a) { a.initialView = InitialView::last(-1); },
                              "The initial view's datapoints must be between 0 and 2147483647, not -1."},
                      BadArgs{"samples", [](PlotterArgs& a) { a.antiAliasingSamples = 64; },
                              "antiAliasingSamples must be between 0 and 16, not 64."},
                      BadArgs{"tick_font_size", [](PlotterArgs& a) { a.axisTickLabelFontSize = -1; },
                              "axisTickLabelFontSize must be between 1 and 200, not -1."},
                      BadArgs{"tick_font", [](PlotterArgs& a) { a.axisTickLabelFont = static_cast<Font>(3); },
                              "Invalid font."},
                      BadArgs{"color_mode", [](PlotterArgs& a) { a.colorMode = static_cast<ColorMode>(2); },
                              "Invalid color mode."},
                      BadArgs{"margin_negative", [](PlotterArgs& a) { a.widthMarginSize = -10; },
                              "widthMarginSize must be between 0 and 400, not -10."},
                      BadArgs{"height_margin", [](PlotterArgs& a) { a.heightMarginSize = 301; },
                              "heightMarginSize must be between 0 and 300, not 301."}),
    [](const ::testing::TestParamInfo<BadArgs>& info) { return std::string(info.param.name); });

// Accepted values that must still chart soundly.
const Camera& topCamera(Plotter& plotter) { return implOf(plotter).activeRenderManager().linkedSubplot(0).camera(); }

// Counts over the whole frame with a tolerance of 40: a pixel needs red and alpha of at least 215
// and green and blue of at most 40. Paler pixels at a smoothed edge do not count, so the
// thresholds in the tests are kept low.
int redPixels(Plotter& plotter) {
    const Frame f = Frame::from(plotter._grabFrameBuffer(0, 0));
    return countNear(f, {0, 0, f.width, f.height}, {1, 0, 0, 1}, 40);
}

// Pure red lets redPixels tell the line from the rest of the chart, and the fixed colour and width
// keep the counts independent of the defaults.
LineSettings red() {
    LineSettings s;
    s.color = {1.0f, 0.0f, 0.0f};
    s.width = 1.0;
    return s;
}

// The infinities stand at datapoints 40 and 60, inside a flat run of 5, and the highest finite
// value is the last one. Were either infinity to reach the fit, the limits could not be the finite
// numbers expected below.
TEST(AbuseAccepted, InfinitiesAreGapsAndTheFitStaysOnTheFiniteValues) {
    std::vector<float> y(100, 5.0f);
    y[40] = kInf;
    y[60] = -kInf;
    y[99] = 7.0f;
    Plotter plotter;
    plotter.line(y, red());
    EXPECT_GT(redPixels(plotter), 100);
    // The finite values span 5 to 7, and the fit leaves 3% of that span on each side: 0.03 * 2 =
    // 0.06.
    EXPECT_DOUBLE_EQ(topCamera(plotter).yMin(), 5.0 - 0.06);
    EXPECT_DOUBLE_EQ(topCamera(plotter).yMax(), 7.0 + 0.06);
}

// Neighbouring floats are 2 apart at 3e7 and 8 apart at 1e8, so a margin of 1 added in float would
// vanish and leave a view without height. The strict comparisons below require the level to lie
// inside the view and not on its edge.
TEST(AbuseAccepted, LargeFlatSeriesAreDrawnAtTheirLevel) {
    for (const float level : {3e7f, 1e8f, 1e30f}) {
        const std::vector<float> y(100, level);
        Plotter plotter;
        plotter.line(y, red());
        EXPECT_GT(redPixels(plotter), 100) << level;
        EXPECT_LT(topCamera(plotter).yMin(), level);
        EXPECT_GT(topCamera(plotter).yMax(), level);
    }
}

// One datapoint gives no span to fit and two give the shortest one. The vectors live in the loop's
// initializer list, which lasts for the whole loop, so the plots' views stay valid. In both the
// first value is the smallest and the last the largest.
TEST(AbuseAccepted, ShortSeriesAreFittedToTheirValues) {
    for (const std::vector<float>& y : {std::vector<float>{50.0f}, std::vector<float>{50.0f, 80.0f}}) {
        Plotter plotter;
        plotter.line(y, red());
        EXPECT_LE(topCamera(plotter).yMin(), 50.0) << y.size();
        EXPECT_GE(topCamera(plotter).yMax(), y.back()) << y.size();
    }
}

// 200 heights of 0.004 add up to 0.8, so together they stay below the full height, and each is
// above the minimum of 0.001. Index 0 is the subplot that exists from the start, so the one added
// in step i is addressed as i.
TEST(AbuseAccepted, TwoHundredLinkedSubplots) {
    Plotter plotter;
    plotter.line(tenValues());
    for (int i = 1; i <= 200; ++i) {
        plotter.addLinkedSubplot(0.004);
        plotter.bar(tenValues(), {}, std::nullopt, i);
    }
    EXPECT_GT(Frame::from(plotter._grabFrameBuffer(0, 0)).width, 0);
}

// The first 50 captures let caches and pools fill up before the baseline is read; without them
// their one-time growth would be counted as a leak.
TEST(AbuseAccepted, FiveHundredCapturesHoldNoMoreMemory) {
#ifdef KESTREL_SANITIZED
    GTEST_SKIP() << "AddressSanitizer holds freed memory back on purpose; the plain build measures this";
#endif
    Plotter plotter;
    plotter.line(tenValues());
    for (int i = 0; i < 50; ++i) {
        plotter._grabFrameBuffer(0, 0);
    }
    const long settled = residentBytes();
    for (int i = 0; i < 500; ++i) {
        plotter._grabFrameBuffer(0, 0);
    }
    // 8 MiB over 500 captures is about 16 KiB each. Keeping even a frame of 100 by 100 pixels, at
    // 4 bytes a pixel, would take 40,000 bytes a time and exceed it.
    EXPECT_LT(residentBytes() - settled, 8L << 20);
}

// Accepted calls, each checked on its own chart: the capture succeeds, the view stays finite
// and, where `inked` says so, the line is drawn.
struct Accepted {
    const char* name;
    std::function<void(Plotter&)> call;
    // False where the test is not to look for red pixels, as when no value is finite; the checks
    // on the view still run.
    bool inked;
};

std::ostream& operator<<(std::ostream& out, const Accepted& a) { return out << a.name; }

class AcceptedCalls : public ::testing::TestWithParam<Accepted> {};

// The call fills an empty plotter itself. The camera is held by reference and read after the
// capture in redPixels, so the limits checked are those left once a frame has been drawn.
TEST_P(AcceptedCalls, ChartSoundly) {
    Plotter plotter;
    GetParam().call(plotter);
    const Camera& camera = topCamera(plotter);
    const int red = redPixels(plotter);
    for (const double v : {camera.xMin(), camera.xMax(), camera.yMin(), camera.yMax()}) {
        // Checked apart from the order below because a view from minus to plus infinity would pass
        // the two comparisons.
        EXPECT_TRUE(std::isfinite(v)) << v;
    }
    EXPECT_LT(camera.xMin(), camera.xMax());
    EXPECT_LT(camera.yMin(), camera.yMax());
    if (GetParam().inked) {
        EXPECT_GT(red, 20);
    }
}

// Calls at once for each index from 0 to n - 1, in order.
std::vector<float> valuesWith(std::size_t n, std::function<float(std::size_t)> at) {
    std::vector<float> y(n);
    for (std::size_t i = 0; i < n; ++i) {
        y[i] = at(i);
    }
    return y;
}

// Series and labels live as long as the test process: plots are views on them.
template <typename T>
const T& kept(T value) {
    // Each type T has a store of its own. The unique_ptr matters: when the vector grows it moves
    // the pointers and not the values, so references returned earlier stay valid. Nothing is
    // removed until the process ends.
    static std::vector<std::unique_ptr<T>> store;
    store.push_back(std::make_unique<T>(std::move(value)));
    return *store.back();
}

std::vector<TimePoint> timePoints(std::function<TimePoint(std::size_t)> at) {
    // The length is fixed at 100 to match hundred(), since these are used as the dates of its
    // values.
    std::vector<TimePoint> t(100);
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i] = at(i);
    }
    return t;
}

// A sawtooth from 0 to 16. Each call stores another copy that is kept to the end of the process,
// so in a loop the memory adds up: 400 bytes of values a call.
const std::vector<float>& hundred() {
    return kept(valuesWith(100, [](std::size_t i) { return static_cast<float>(i % 17); }));
}

// The day counts from 0: day 0 is 1 January and day 31 is 1 February. Microseconds reach the far
// years used here: the end of year 9999 is about 2.5e17 of them after 1970, while in nanoseconds
// it would not fit in 64 bits.
TimePoint dayOfYear(int year, int day) {
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        date::sys_days(date::year{year} / 1 / 1) + date::days{day});
}

INSTANTIATE_TEST_SUITE_P(
    Abuse, AcceptedCalls,
    ::testing::Values(
        Accepted{"nan_some",
                 [](Plotter& p) {
                     // The gaps fall at 3, 10, 17 and so on, which leaves runs of six values
                     // between them, long enough to show as line.
                     p.line(kept(valuesWith(100, [](std::size_t i) { return i % 7 == 3 ? kNaN : float(i); })), red());
                 },
                 true},
        Accepted{"nan_leading",
                 [](Plotter& p) {
                     // The first finite value is at datapoint 60, so code that takes its starting
                     // range from the first value would begin with NaN.
                     p.line(kept(valuesWith(100, [](std::size_t i) { return i < 60 ? kNaN : float(i); })), red());
                 },
                 true},
        Accepted{"nan_all", [](Plotter& p) { p.line(kept(std::vector<float>(100, kNaN)), red()); }, false},
        Accepted{"inf_all", [](Plotter& p) { p.line(kept(std::vector<float>(100, kInf)), red()); }, false},
        Accepted{"huge_some",
                 [](Plotter& p) {
                     // One value of 1e30 stretches the y range until the other 99 fall on
                     // practically one level; they must still be drawn there.
                     p.line(kept(valuesWith(100, [](std::size_t i) { return i == 50 ? 1e30f : float(i); })), red());
                 },
                 true},
        Accepted{"float_extremes",
                 [](Plotter& p) {
                     // The span from -m to m is twice the largest float. In float that is
                     // infinity, in double about 6.8e38, so a range worked out in float would fail
                     // the finite check.
                     const float m = std::numeric_limits<float>::max();
                     p.line(kept(valuesWith(100, [m](std::size_t i) { return i % 2 ? m : -m; })), red());
                 },
                 true},
        Accepted{"years_1_and_9999",
                 [](Plotter& p) {
                     // The first fifty dates are days in year 1 and the rest, days 50 to 99, lie
                     // in year 9999. Both groups stay inside the years that are accepted, with a
                     // jump of almost 10,000 years between neighbours.
                     p.line(hundred(), kept(timePoints([](std::size_t i) {
                                return i < 50 ? dayOfYear(1, int(i)) : dayOfYear(9999, int(i));
                            })),
                            red());
                 },
                 true},
        Accepted{"time_points_duplicated",
                 [](Plotter& p) { p.line(hundred(), kept(timePoints([](std::size_t) { return dayOfYear(2024, 0); })), red()); },
                 true},
        Accepted{"time_points_repeated",
                 [](Plotter& p) {
                     // Integer division puts ten datapoints on each day: 0 to 9 on day 0, 90 to 99
                     // on day 9.
                     p.line(hundred(), kept(timePoints([](std::size_t i) { return dayOfYear(2024, int(i / 10)); })),
                            red());
                 },
                 true},
        Accepted{"labels_empty", [](Plotter& p) { p.line(hundred(), kept(std::vector<std::string>(100)), red()); }, true},
        Accepted{"labels_10k_characters",
                 [](Plotter& p) {
                     // A hundred labels of 10,000 characters are a million characters for the
                     // ticks alone, far wider than the chart.
                     p.line(hundred(), kept(std::vector<std::string>(100, std::string(10000, 'x'))), red());
                     p.setTitle(std::string(10000, 't'));
                     p.setXLabel(std::string(10000, 'x'));
                     p.setYLabel(std::string(10000, 'y'));
                 },
                 true},
        Accepted{"legend_label_10k_characters",
                 [](Plotter& p) {
                     p.line(hundred(), red());
                     p.setLegend(std::vector<std::string>{std::string(10000, 'l')});
                 },
                 false},
        // NUL is a character like any other, and so is text in every script.
        Accepted{"nul_and_every_script",
                 [](Plotter& p) {
                     // The length is needed: without it the constructor would stop at the NUL and
                     // hold just "a".
                     const std::string withNul("a\0b", 3);
                     p.line(hundred(), kept(std::vector<std::string>(100, withNul + "\xe6\xa0\xaa")), red());
                     p.setTitle(withNul);
                     p.setXLabel("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d");
                     p.setYLabel("Prix \xe2\x82\xac");
                     p.setLegend(std::vector<std::string>{withNul + "\xf0\x9f\x9a\x80"});
                 },
                 true},
        Accepted{"legend_1000_labels",
                 [](Plotter& p) {
                     std::vector<std::string> labels;
                     // Draws a thousand lines so that each label has a line of its own. The lines
                     // lie exactly on one another, so the red expected is that of a single line.
                     for (int i = 0; i < 1000; ++i) {
                         p.line(hundred(), red());
                         labels.push_back("series " + std::to_string(i));
                     }
                     p.setLegend(labels);
                 },
                 true},
        // The fields that take any value: every flag the other way round.
        Accepted{"every_flag_flipped",
                 [](Plotter& p) {
                     const auto& y = hundred();
                     // The same values for all four prices are accepted, since high equals low and
                     // open and close lie on them.
                     p.candlestick(y, y, y, y, with<CandlestickSettings>([](auto& s) {
                                       s.mode = CandlestickMode::lineClose;
                                       s.lineModeBasicLine = true;
                                   }));
                     p.line(y, with<LineSettings>([](auto& s) {
                                // The assignment replaces the whole record, so it has to come
                                // before the flag; the other way round, the flag would be lost.
                                s = red();
                                s.basicLine = true;
                            }));
                     // Viewed like every series: alive while the chart shows them.
                     static const std::vector<int> x{5, 50};
                     static const std::vector<float> markers{3, 4};
                     p.scatter(x, markers, with<ScatterSettings>([](auto& s) { s.fixedSize = false; }));
                     p.setCameraSettings(with<CameraSettings>([](auto& s) {
                         s.lockMostRecentDate = true;
                         s.fixZoomAtEdge = true;
                     }));
                     p.setXAxisSettings(with<XAxisSettings>([](auto& s) {
                         s.showTicks = false;
                         s.showGridline = false;
                     }));
                     p.setYAxisSettings(with<YAxisSettings>([](auto& s) { s.showTicks = true; }));
                     p.setCrosshairSettings(with<CrosshairSettings>([](auto& s) { s.on = false; }));
                 },
                 true},
        Accepted{"ticks_at_limits",
                 [](Plotter& p) {
                     p.line(hundred(), red());
                     XAxisSettings x;
                     // The x axis is given the widest range allowed, 1 to 50, and starts at its
                     // upper end.
                     x.minNumTicks = 1;
                     x.maxNumTicks = 50;
                     x.initNumTicks = 50;
                     p.setXAxisSettings(x);
                     YAxisSettings y;
                     // Minimum and maximum may be equal, as a minimum is refused only when it is
                     // above the maximum. Ten decimal places is the largest number accepted.
                     y.minNumTicks = 50;
                     y.maxNumTicks = 50;
                     y.tickLabelDecimalPlaces = 10;
                     p.setYAxisSettings(y);
                 },
                 true}),
    [](const ::testing::TestParamInfo<Accepted>& info) { return std::string(info.param.name); });

// The crosshair and the popup at the edges of what their settings accept, hovered at the
// corners, the middle and outside the chart: each frame is drawn, and shows the overlays
// when they are on.
struct OverlaySettings {
    const char* name;
    CrosshairSettings crosshair;
    HoverValueSettings hover;
    // Says whether moving the pointer must change the picture or must leave it as it was.
    bool shown;
};

std::ostream& operator<<(std::ostream& out, const OverlaySettings& o) { return out << o.name; }

class HoverAfterSettings : public ::testing::TestWithParam<OverlaySettings> {};

// Takes one frame before the pointer enters as the reference, then moves through eight positions
// and counts the frames that differ from it. An overlay that is on must show at the positions
// inside; with both off, no frame may change.
TEST_P(HoverAfterSettings, DrawsEveryFrame) {
    Plotter plotter;
    plotter.line(hundred(), red());
    plotter.addLinkedSubplot(0.3);
    plotter.bar(hundred(), {}, std::nullopt, 1);
    utils_withoutValueLine(plotter);  // only the overlays' own pixels counted, in both panes
    plotter.setCrosshairSettings(GetParam().crosshair);
    plotter.setHoverValueSettings(GetParam().hover);
    const Frame still = Frame::from(plotter._grabFrameBuffer(0, 0));
    CentralOpenGlWidget& widget = glWidgetAt(plotter, 0, 0);
    // Sent before the moves, as a toolkit does when the pointer comes over a widget.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(&widget, &enter);
    const int w = widget.width();
    const int h = widget.height();
    int changed = 0;
    // The four corners, one position aimed at each of the two panes, and two outside. The lower
    // pane takes 0.3 of the height, so a point 0.8 of the way down is meant for it.
    for (const QPointF at : {QPointF(1, 1), QPointF(w - 2, 1), QPointF(1, h - 2), QPointF(w - 2, h - 2),
                             QPointF(w / 2.0, h / 2.0), QPointF(w / 2.0, h * 0.8), QPointF(-50, -50),
                             QPointF(w + 50, h / 2.0)}) {
        QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &move);
        changed += Frame::from(plotter._grabFrameBuffer(0, 0)).bytes != still.bytes;
    }
    if (GetParam().shown) {
        // Eight positions less the two outside leave six that must show an overlay. Those outside
        // may go either way, hence "at least".
        EXPECT_GE(changed, 6);
    } else {
        EXPECT_EQ(changed, 0);
    }
}

// Both lambdas start from default records, so a case states just what it changes.
OverlaySettings overlays(const char* name, std::function<void(CrosshairSettings&)> crosshair,
                         std::function<void(HoverValueSettings&)> hover, bool shown) {
    return {name, with<CrosshairSettings>(crosshair), with<HoverValueSettings>(hover), shown};
}

INSTANTIATE_TEST_SUITE_P(
    Abuse, HoverAfterSettings,
    ::testing::Values(overlays(
                          "smallest",
                          [](auto& c) {
                              // 1 is the smallest font size accepted. The line width has no
                              // smallest value, as it must merely be above 0, so a millionth
                              // stands in for the lower end.
                              c.fontSize = 1;
                              c.linewidth = 1e-6;
                          },
                          [](auto& h) { h.fontSize = 1; }, true),
                      overlays(
                          "largest",
                          [](auto& c) {
                              // 200 is the largest font size accepted, and the width is far beyond
                              // any window. The colours are given with one entry or with four, and
                              // two of them have an alpha of 0.
                              c.font = Font::consola;
                              c.fontSize = 200;
                              c.linewidth = 1e6;
                              c.lineColor = std::vector<float>{0.0f};
                              c.backgroundColor = std::vector<float>{1.0f, 1.0f, 1.0f, 0.0f};
                              c.fontColor = std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f};
                          },
                          [](auto& h) {
                              h.font = Font::consola;
                              h.fontSize = 200;
                              h.displayMode = DisplayMode::onlyUnderMouse;
                              h.fontColor = std::vector<float>{0.0f};
                              h.backgroundColor = std::vector<float>{1.0f};
                              h.borderColor = std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f};
                          },
                          true),
                      overlays(
                          "off", [](auto& c) { c.on = false; }, [](auto& h) { h.displayMode = DisplayMode::off; },
                          false)),
    [](const ::testing::TestParamInfo<OverlaySettings>& info) { return std::string(info.param.name); });

// Each plotter is destroyed before the next is built, so the loop shows that setting up and
// tearing down can be repeated. The message gives the round in which it first went wrong.
TEST(AbuseAccepted, TwentyPlotterLifetimesInOneProcess) {
    for (int i = 0; i < 20; ++i) {
        Plotter plotter;
        plotter.line(tenValues(), red());
        EXPECT_GT(redPixels(plotter), 10) << i;
    }
}

// Live data, files and exports under abuse: each case ends sound, with no crash, no hang and
// nothing written under another name or blurred. (Timer callbacks need a window: they are
// tried in test_display_paths.)
struct Misuse {
    // The check makes its own plotters and assertions. It returns void, as the ASSERT macros need;
    // since it is the whole body of the test, a failed ASSERT ends the case.
    const char* name;
    std::function<void()> check;
};

std::ostream& operator<<(std::ostream& out, const Misuse& m) { return out << m.name; }

class MisusedOperations : public ::testing::TestWithParam<Misuse> {};

TEST_P(MisusedOperations, EndSoundly) { GetParam().check(); }

// TempDir ends with a slash, so the parts are simply joined. The prefix keeps these files apart
// from those of other tests in the same folder.
std::string scratch(const std::string& name) { return ::testing::TempDir() + "abuse_" + name; }

// The file names in `folder`, sorted, dot files left out.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    // A folder that does not exist gives an empty list, which lets emptyFolder ask before it has
    // created one.
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.') {
            // The name is copied here because the next readdir may overwrite the entry.
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    // readdir promises no order. Strings sort by unsigned byte value, so expected lists must be
    // written in that order too.
    std::sort(names.begin(), names.end());
    return names;
}

// The folder may remain from an earlier run, so its files are removed first and mkdir may find it
// already there. Files whose names begin with a dot and folders inside are left alone.
std::string emptyFolder(const std::string& name) {
    const std::string folder = scratch(name);
    for (const std::string& file : namesIn(folder)) {
        ::unlink((folder + "/" + file).c_str());
    }
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

// A line of `n` datapoints, its camera and a way to append to it.
struct LiveLine {
    explicit LiveLine(std::size_t n) : y(n, 1.0f) { plotter.line(y); }
    // Appends one value at a time, as live data comes in, with values that cycle through 1, 2 and
    // 3. The index handed over is the old size, which is the first datapoint that changed.
    void append(int count) {
        for (int i = 0; i < count; ++i) {
            const std::size_t from = y.size();
            y.push_back(1.0f + static_cast<float>(i % 3));
            // The address is passed anew each time because push_back may have moved the values;
            // the plot's earlier view is then no longer valid, so this must come before anything
            // is drawn.
            plotter.updateSeries({{y.data()}}, y.size(), from);
        }
    }
    Camera& camera() { return implOf(plotter).activeRenderManager().linkedSubplot(0).camera(); }
    // The index of the last datapoint. The view is expected to end half a datapoint beyond it,
    // hence the + 0.5 in the cases below.
    double newest() const { return static_cast<double>(y.size() - 1); }

    // Declared before the plotter, so it is built first and destroyed last: the plot inside views
    // these values for as long as it exists.
    std::vector<float> y;
    Plotter plotter;
};

INSTANTIATE_TEST_SUITE_P(
    Abuse, MisusedOperations,
    ::testing::Values(
        Misuse{"csv_from_a_pipe_without_dates",
               [] {
                   // Read once: a second pass would wait for a writer for ever.
                   const std::string path = scratch("fifo.csv");
                   ::unlink(path.c_str());
                   ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                   // Opening a pipe waits for the other end, so the writer needs a thread of its
                   // own while this one reads. The stream closes at the end of the statement,
                   // which gives the reader its end of file.
                   std::thread writer([&] { std::ofstream(path) << "Open,High,Low,Close\n1,2,0.5,1.5\n"; });
                   Plotter plotter;
                   const CandleDataCSV data = plotter._readDataFromCSV(path);
                   writer.join();
                   EXPECT_EQ(data.close, std::vector<float>{1.5f});
                   EXPECT_TRUE(data.dates.empty());
               }},
        Misuse{"drawn_lines_from_a_pipe_or_a_folder_are_refused_at_once",
               [] {
                   // No writer ever comes: reading would wait for ever.
                   const std::string pipe = scratch("lines.fifo");
                   ::unlink(pipe.c_str());
                   ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
                   Plotter plotter;
                   plotter.line(tenValues());
                   // Drawn beforehand so that the last check can show that a refused load leaves
                   // the existing lines in place.
                   plotter.addDrawnLine({DrawnLineKind::price, 0, 5, 0, 0});
                   for (const auto& [path, reason] : {std::pair{pipe, "it is not a regular file"},
                                                      std::pair{emptyFolder("lines_folder"), "it is a folder"}}) {
                       // The capture repeats path by name because C++17 lambdas cannot capture a
                       // structured binding directly.
                       const std::string message =
                           messageOf<std::runtime_error>([&, path = path] { plotter.loadDrawnLines(path); });
                       EXPECT_NE(message.find(reason), std::string::npos) << message;
                   }
                   EXPECT_EQ(plotter.drawnLines().size(), 1u);
               }},
        Misuse{"csv_from_a_pipe_that_never_writes_ends_at_a_signal",
               [] {
                   const std::string pipe = scratch("silent.fifo");
                   ::unlink(pipe.c_str());
                   ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
                   // A handler that does not restart system calls, as Python's for SIGINT.
                   struct sigaction handler {};
                   // The braces above zero the flags, so SA_RESTART is not set and a blocking read
                   // returns with EINTR when the signal comes. The handler does nothing, but it
                   // has to exist: by default SIGALRM would end the process.
                   handler.sa_handler = [](int) {};
                   ASSERT_EQ(::sigaction(SIGALRM, &handler, nullptr), 0);
                   std::thread writer([&] {
                       // Opens for writing (so the wait is for data, not only for a writer) and
                       // writes nothing until after the signal.
                       const int fd = ::open(pipe.c_str(), O_WRONLY);
                       // Far longer than the 0.2 seconds to the signal, so the pipe is still open
                       // and empty when it arrives. Closing afterwards gives a reader that missed
                       // the signal its end of file, so the test cannot hang.
                       std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                       ::close(fd);
                   });
                   itimerval inAFifthOfASecond{};
                   // Fires once: the interval of the zeroed timer stays 0.
                   inAFifthOfASecond.it_value.tv_usec = 200'000;
                   ::setitimer(ITIMER_REAL, &inAFifthOfASecond, nullptr);
                   Plotter plotter;
                   const std::string message = messageOf<std::runtime_error>([&] { plotter._readDataFromCSV(pipe); });
                   writer.join();
                   EXPECT_NE(message.find("interrupted by a signal"), std::string::npos) << message;
                   EXPECT_NE(message.find(pipe), std::string::npos) << message;
               }},
        Misuse{"strings_with_control_characters_are_quoted_whole",
               [] {
                   Plotter plotter;
                   plotter.line(tenValues());
                   // The length 9 takes in the NUL and the line break; without it the string would
                   // end after "UTC".
                   const std::string zone("UTC\0junk\n", 9);
                   const std::string message = messageOf<std::invalid_argument>([&] { plotter.setTimeZone(zone); });
                   // rfind from position 0 tests whether the message starts with this text, and
                   // leaves what follows it open. The NUL and the line break must appear as
                   // escapes, so the name is neither cut short nor spread over two lines.
                   EXPECT_EQ(message.rfind("The time zone \"UTC\\0junk\\n\" is not in the time zone database", 0), 0u)
                       << message;
                   // This folder is not created, so saving into it fails and the message has to
                   // quote the path with its control characters escaped.
                   const std::string path = scratch("chart\x1b.png\x07");
                   const std::string png = messageOf<std::runtime_error>([&] { plotter.savePng(path + "/x.png"); });
                   EXPECT_NE(png.find("chart\\x1b.png\\x07/x.png"), std::string::npos) << png;
               }},
        Misuse{"time_points_outside_years_1_to_9999",
               [] {
                   Plotter plotter;
                   const std::vector<float> y{1, 2, 3};
                   // The two bad dates sit right outside the accepted range: the first day of year
                   // 10000 and the last day of year 0. 2000 serves as the good date, and its
                   // repetition is no reason for refusal.
                   const TimePoint year2000 = date::sys_days{date::year{2000} / 1 / 1};
                   const TimePoint year10000 = date::sys_days{date::year{10000} / 1 / 1};
                   const TimePoint year0 = date::sys_days{date::year{0} / 12 / 31};
                   const std::vector<TimePoint> late{year2000, year2000, year10000};
                   const std::vector<TimePoint> early{year0, year2000, year2000};
                   // The message is compared whole here, with its count of microseconds, and by
                   // its beginning in the cases after it.
                   EXPECT_EQ(messageOf<std::invalid_argument>([&] { plotter.line(y, late); }),
                             "The time point of datapoint 2 lies outside years 1 to 9999 (253402300800000000 "
                             "microseconds since 1970).");
                   EXPECT_NE(messageOf<std::invalid_argument>([&] { plotter.line(y, early); })
                                 .find("The time point of datapoint 0 lies outside years 1 to 9999"),
                             std::string::npos);
                   // Live data: only what changed is looked at, and refused the same way.
                   std::vector<TimePoint> live{year2000, year2000, year2000};
                   plotter.line(y, live);
                   std::vector<float> grown{1, 2, 3, 4};
                   // The first three dates are unchanged and good, so the refusal must come from
                   // the appended datapoint at index 3.
                   live.push_back(year10000);
                   EXPECT_NE(messageOf<std::invalid_argument>(
                                 [&] { plotter.updateSeries({{grown.data()}}, 4, 3, std::cref(live)); })
                                 .find("datapoint 3 lies outside"),
                             std::string::npos);
               }},
        Misuse{"a_drawn_line_with_a_far_end_crosses_the_view",
               [] {
                   Plotter plotter;
                   plotter.line(tenValues());
                   DrawLineSettings red;
                   red.color = std::vector<float>{1.0f, 0.0f, 0.0f};
                   red.linewidth = 1.0f;
                   plotter.setDrawLineSettings(red);
                   // Both lines are level, at 5.5 and 3.5, within the values 1 to 10 of the chart.
                   // Their ends lie so far off that pixel positions worked out from them would not
                   // fit an int, so they have to be cut to the view. The case after them goes past
                   // the limit of 1e100.
                   plotter.addDrawnLine({DrawnLineKind::trend, 0.0, 5.5, 1e21, 5.5});
                   plotter.addDrawnLine({DrawnLineKind::trend, -1e99, 3.5, 1e99, 3.5});
                   EXPECT_EQ(messageOf<std::invalid_argument>(
                                 [&] { plotter.addDrawnLine({DrawnLineKind::trend, 0.0, 1.0, 1e101, 1.0}); }),
                             "A drawn line's x1 must lie within ±1e100, not 1e+101.");
                   const Frame f = frame(plotter);
                   const PixelMap map(plotter, subplot(plotter));
                   for (const double value : {5.5, 3.5}) {
                       for (const int x : {2, 5, 8}) {
                           bool red = false;
                           // Looks two rows up and down as well, since the map cuts fractions of a
                           // pixel off and the line may be drawn a row away.
                           for (int dy = -2; dy <= 2; ++dy) {
                               red = red || near(f.atGl(map.column(x), map.row(value) + dy), {255, 0, 0, 255}, 80);
                           }
                           EXPECT_TRUE(red) << "the line at " << value << " over datapoint " << x;
                       }
                   }
               }},
        Misuse{"a_flat_series_near_the_float_minimum_is_drawn_at_its_level",
               [] {
                   Plotter plotter;
                   // A hundredth of this level, 1e-39, is already below the smallest normal float
                   // of about 1.2e-38, so a margin worked out in float would lose its precision.
                   const std::vector<float> tiny(50, 1e-37f);
                   plotter.line(tiny, red());
                   EXPECT_GT(redPixels(plotter), 100);
                   const Camera& camera = subplot(plotter).camera();
                   EXPECT_LT(camera.yMin(), 1e-37);
                   EXPECT_GT(camera.yMax(), 1e-37);
                   bool readable = false;
                   // With a fixed number of decimals all these ticks would read as zeros, so at
                   // least one label must use an exponent.
                   for (const AxisTick& tick : subplot(plotter).axes().yTicks()) {
                       readable = readable || tick.label.find('e') != std::string::npos;
                   }
                   EXPECT_TRUE(readable) << "the y ticks read in powers of ten";
               }},
        Misuse{"csv_with_two_date_columns",
               [] {
                   const std::string path = scratch("two_dates.csv");
                   // The two Date columns disagree, so picking either one silently would be a
                   // guess. The stream is a temporary, closed and flushed before the file is read.
                   std::ofstream(path) << "Date,Open,High,Low,Close,Date\n2024-01-02,1,2,0.5,1.5,2024-01-03\n";
                   Plotter plotter;
                   const std::string message = messageOf<std::runtime_error>([&] { plotter._readDataFromCSV(path); });
                   EXPECT_NE(message.find("Duplicated column \"Date\""), std::string::npos) << message;
               }},
        Misuse{"file_names_that_are_not_utf8",
               [] {
                   // Three names that a conversion through UTF-8 would make one.
                   const std::string folder = emptyFolder("names");
                   Plotter plotter;
                   plotter.line(tenValues());
                   // Listed in the byte order that namesIn returns, so the whole list can be
                   // compared at once: a name that was changed, merged with another or added would
                   // show. The first three are written as pictures and the last as drawn lines,
                   // which are then loaded under the same name.
                   const std::vector<std::string> names{"chart-\xef\xbf\xbd.png", "chart-\xfe.png", "chart-\xff.png",
                                                        "lines-\xff.json"};
                   for (std::size_t i = 0; i < 3; ++i) {
                       plotter.savePng(folder + "/" + names[i]);
                   }
                   plotter.saveDrawnLines(folder + "/" + names[3]);
                   EXPECT_EQ(namesIn(folder), names);
                   plotter.loadDrawnLines(folder + "/" + names[3]);
               }},
        Misuse{"export_larger_than_the_driver_draws",
               [] {
                   PlotterArgs args;
                   // At scale 4 the picture would be 16800 pixels wide and at scale 3 it is 12600.
                   // The case needs a driver whose limit lies between the two, such as the common
                   // 16384.
                   args.width = 4200;
                   args.height = 200;
                   Plotter plotter(args);
                   plotter.line(tenValues());
                   const std::string folder = emptyFolder("too_large");
                   const std::string message =
                       messageOf<std::runtime_error>([&] { plotter.savePng(folder + "/x.png", 0, 0, 4); });
                   EXPECT_NE(message.find("pixels is larger than this OpenGL driver draws"), std::string::npos)
                       << message;
                   // A refused export must not leave an empty or partial file behind.
                   EXPECT_TRUE(namesIn(folder).empty());
                   // The largest scale that fits is drawn at its size, not blown up.
                   const std::vector<unsigned char> png = plotter.pngBytes(0, 0, 3);
                   // Decodes the picture and compares its real width with three times the
                   // widget's, so an image drawn smaller than asked would be found.
                   EXPECT_EQ(QImage::fromData(png.data(), static_cast<int>(png.size())).width(),
                             3 * cellAt(plotter, 0, 0).width());
               }},
        Misuse{"reset_within_x_limits",
               [] {
                   LiveLine live(300);
                   // The limits are datapoints and the view reaches half a datapoint beyond each,
                   // so 100 to 200 shows as 99.5 to 200.5. Resetting must return to these limits
                   // and not to the whole series.
                   live.plotter.setXLimits(100, 200);
                   live.camera().resetXAxis();
                   EXPECT_DOUBLE_EQ(live.camera().xMin(), 99.5);
                   EXPECT_DOUBLE_EQ(live.camera().xMax(), 200.5);
               }},
        Misuse{"appends_beyond_a_closed_x_limit",
               [] {
                   LiveLine live(300);
                   // The upper limit is also the newest datapoint, 299. After five appends the
                   // newest is 304, but a closed limit holds the right edge at 299.5.
                   live.plotter.setXLimits(200, 299);
                   live.append(5);
                   EXPECT_DOUBLE_EQ(live.camera().xMax(), 299.5);
               }},
        Misuse{"appends_with_an_open_x_limit",
               [] {
                   LiveLine live(300);
                   // Without an upper limit the view follows the data: five appends move the
                   // newest datapoint from 299 to 304 and the right edge to 304.5. The width stays
                   // the same, so the left edge moves along until the reset brings it back to
                   // 249.5.
                   live.plotter.setXLimits(250, std::nullopt);
                   const double width = live.camera().xMax() - live.camera().xMin();
                   live.append(5);
                   EXPECT_DOUBLE_EQ(live.camera().xMax(), live.newest() + 0.5);
                   EXPECT_DOUBLE_EQ(live.camera().xMax() - live.camera().xMin(), width);
                   live.camera().resetXAxis();
                   EXPECT_DOUBLE_EQ(live.camera().xMin(), 249.5);
                   EXPECT_DOUBLE_EQ(live.camera().xMax(), live.newest() + 0.5);
               }},
        Misuse{"first_live_update_of_a_long_series",
               [] {
                   // Laid out with room when plotted: the first append rewrites what changed,
                   // and the chart then draws what a fresh one draws.
                   std::vector<float> series;
                   std::vector<unsigned char> updated;
                   {
                       LiveLine live(1'000'000);
                       // Captured before the appends, so that the chart has been drawn once and
                       // what follows is an update and not a first drawing.
                       live.plotter._grabFrameBuffer(0, 0);
                       live.append(3);
                       updated = std::get<0>(live.plotter._grabFrameBuffer(0, 0));
                       // Copied out because the values are destroyed with live at the end of this
                       // block, before the second plotter is made.
                       series = live.y;
                   }
                   Plotter fresh;
                   fresh.line(series);
                   EXPECT_EQ(updated, std::get<0>(fresh._grabFrameBuffer(0, 0)));
               }}),
    [](const ::testing::TestParamInfo<Misuse>& info) { return std::string(info.param.name); });

}  // namespace
