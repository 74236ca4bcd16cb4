// One refused call per public operation, each thrown as the error policy names: a bad
// argument as std::invalid_argument, a call in the wrong state or one the environment cannot
// do as std::runtime_error; the chart is left as it was. And the one way messages leave.
#include "GlTestSupport.h"
#include "RecordWith.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace kestrel;

namespace {

// The outcomes a case can have, with a value for a call that returns normally, so that a missing
// exception is reported like a wrong one.
enum class Thrown { invalidArgument, runtimeError, logicError, other, nothing };

const char* nameOf(Thrown t) {
    switch (t) {
        case Thrown::invalidArgument:
            return "std::invalid_argument";
        case Thrown::runtimeError:
            return "std::runtime_error";
        case Thrown::logicError:
            return "std::logic_error";
        case Thrown::other:
            return "something else";
        case Thrown::nothing:
            // Leaves the switch for the return below it, which also serves a value outside the
            // enumeration.
            break;
    }
    return "nothing";
}

// What `call` throws, by the most derived of the policy's types.
Thrown thrownBy(const std::function<void()>& call) {
    // The order of the handlers matters: std::invalid_argument derives from std::logic_error and
    // has to be caught before it, or each bad argument would be reported as a logic error. Other
    // classes derived from these count as their base, so std::out_of_range gives logicError, while
    // std::bad_alloc, which derives from neither, gives other.
    try {
        call();
    } catch (const std::invalid_argument&) {
        return Thrown::invalidArgument;
    } catch (const std::runtime_error&) {
        return Thrown::runtimeError;
    } catch (const std::logic_error&) {
        return Thrown::logicError;
    } catch (...) {
        return Thrown::other;
    }
    return Thrown::nothing;
}

// One row of the table below: the call to make on a prepared chart and the outcome it must have.
// The operation also becomes the end of the test's name, so it has to be unique and may hold only
// letters, digits and underscores, which is why variants are written like savePng_scale.
struct PolicyCase {
    const char* operation;
    std::function<void(Plotter&)> call;
    Thrown expected;
};

// gtest prints a parameter through this operator, so a failing case is shown by its name and not
// as a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& out, const PolicyCase& c) { return out << c.operation; }

const std::vector<float>& values() {
    // Built at the first call and kept until the program ends, so references and data pointers to
    // it stay valid for every case that uses it.
    static const std::vector<float> y{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    return y;
}

const std::vector<float> kEmpty;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Holds no state of its own; the case comes from GetParam and the chart is made in the test body.
class ErrorPolicy : public ::testing::TestWithParam<PolicyCase> {};

// Every case starts from one line of ten values on the single cell.
TEST_P(ErrorPolicy, RefusedCallsThrowThePolicysTypeAndChangeNothing) {
    Plotter plotter;
    plotter.line(values());
    // Taken before the call so that the two frames differ only by what the call did.
    const Frame before = Frame::from(plotter._grabFrameBuffer(0, 0));
    // The exception is turned into a value here, so the test goes on to compare the frames
    // whichever type was thrown.
    const Thrown thrown = thrownBy([&] { GetParam().call(plotter); });
    EXPECT_EQ(thrown, GetParam().expected)
        << GetParam().operation << " threw " << nameOf(thrown) << ", the policy names " << nameOf(GetParam().expected);
    const Frame after = Frame::from(plotter._grabFrameBuffer(0, 0));
    // The comparison is byte for byte, without a tolerance. It sees what is drawn in the cell;
    // state that leaves no mark in the picture is not covered by it.
    EXPECT_EQ(before.bytes, after.bytes) << GetParam().operation << " changed the chart";
}

// These two names let the table say why a call is refused, and the policy's mapping from reason to
// exception type stands in this one place.
constexpr Thrown kBadArgument = Thrown::invalidArgument;
constexpr Thrown kWrongState = Thrown::runtimeError;

// The reason decides the type, not the operation: savePng with a scale of 9 is a bad argument,
// while a folder that does not exist is something the environment cannot do. A cell that is not
// there, as in setActiveSubplot(3, 3) or pngBytes(1, 1), counts as a wrong state, but a linked
// subplot index out of range, as in drawnLines(4), is a bad argument. The first case relies on the
// tests running without a display.
INSTANTIATE_TEST_SUITE_P(
    OnePerOperation, ErrorPolicy,
    ::testing::Values(
        PolicyCase{"start_without_a_display", [](Plotter& p) { p.start(); }, kWrongState},
        PolicyCase{"addSubplot", [](Plotter& p) { p.addSubplot(-1, 0, 1, 1); }, kBadArgument},
        PolicyCase{"setActiveSubplot", [](Plotter& p) { p.setActiveSubplot(3, 3); }, kWrongState},
        PolicyCase{"addLinkedSubplot", [](Plotter& p) { p.addLinkedSubplot(2.0); }, kBadArgument},
        PolicyCase{"resizeLinkedSubplots", [](Plotter& p) { p.resizeLinkedSubplots({0.5, 0.5}); }, kWrongState},
        PolicyCase{"line", [](Plotter& p) { p.line(kEmpty); }, kBadArgument},
        PolicyCase{"candlestick",
                   [](Plotter& p) { p.candlestick(values(), values(), values(), kEmpty); }, kBadArgument},
        PolicyCase{"bar", [](Plotter& p) { p.bar(values(), with<BarSettings>([](auto& s) { s.color = {2.0f}; })); },
                   kBadArgument},
        PolicyCase{"scatter_past_the_datapoints",
                   [](Plotter& p) {
                       // Both vectors have one entry, so their sizes agree and only the position
                       // is at fault: the chart has datapoints 0 to 9 and the scatter asks for 40.
                       static const std::vector<float> one{1.0f};
                       p.scatter(std::vector<int>{40}, one);
                   },
                   kBadArgument},
        PolicyCase{"scatter_of_the_wrong_x_kind",
                   [](Plotter& p) {
                       // The labels are acceptable in themselves, and there is one value for the
                       // one label. The call is refused because the line on the chart was added
                       // without labels, which makes it a matter of state and not of the argument.
                       static const std::vector<std::string> labels{"a"};
                       static const std::vector<float> one{1.0f};
                       p.scatter(labels, one);
                   },
                   kWrongState},
        PolicyCase{"setTitle",
                   [](Plotter& p) { p.setTitle("t", with<TitleLabelSettings>([](auto& s) { s.fontSize = 0; })); },
                   kBadArgument},
        PolicyCase{"setXLabel",
                   [](Plotter& p) { p.setXLabel("x", with<AxisLabelSettings>([](auto& s) { s.color = std::vector<float>{}; })); },
                   kBadArgument},
        PolicyCase{"setYLabel",
                   [](Plotter& p) {
                       // The text and the other settings are left valid, so the unknown weight is
                       // what gets refused, and at this call, not later when the label is drawn.
                       p.setYLabel("y", with<AxisLabelSettings>([](auto& s) { s.weight = "heavyish"; }));
                   },
                   kBadArgument},
        PolicyCase{"setLegend_count", [](Plotter& p) { p.setLegend(std::vector<std::string>{"a", "b"}); },
                   kBadArgument},
        PolicyCase{"setLegend_text", [](Plotter& p) { p.setLegend(std::vector<std::string>{"caf\xc3"}); },
                   kBadArgument},
        PolicyCase{"setBackgroundColor", [](Plotter& p) { p.setBackgroundColor({0.1f, 0.2f, 0.3f, 0.4f, 0.5f}); },
                   kBadArgument},
        PolicyCase{"setCameraSettings",
                   [](Plotter& p) { p.setCameraSettings(with<CameraSettings>([](auto& s) { s.wheelSpeed = -1; })); },
                   kBadArgument},
        PolicyCase{"pinYAxis", [](Plotter& p) { p.pinYAxis(true, 5); }, kBadArgument},
        PolicyCase{"setYLimits", [](Plotter& p) { p.setYLimits(5.0, 1.0); }, kBadArgument},
        PolicyCase{"setYScale", [](Plotter& p) { p.setYScale(static_cast<YScale>(7)); }, kBadArgument},
        PolicyCase{"setTimeZone", [](Plotter& p) { p.setTimeZone("Atlantis/Capital"); }, kBadArgument},
        PolicyCase{"drawnLines", [](Plotter& p) { p.drawnLines(4); }, kBadArgument},
        PolicyCase{"addDrawnLine", [](Plotter& p) { p.addDrawnLine({DrawnLineKind::trend, 0, kNaN, 1, 1}); },
                   kBadArgument},
        PolicyCase{"addDrawnLine_between_times",
                   [](Plotter& p) { p.addDrawnLine(TimePoint{}, 1.0, TimePoint{std::chrono::hours(1)}, 2.0); },
                   kBadArgument},
        PolicyCase{"removeDrawnLine", [](Plotter& p) { p.removeDrawnLine(0); }, kBadArgument},
        PolicyCase{"clearDrawnLines", [](Plotter& p) { p.clearDrawnLines(9); }, kBadArgument},
        PolicyCase{"saveDrawnLines", [](Plotter& p) { p.saveDrawnLines("/nonexistent-folder/lines.json"); },
                   kWrongState},
        PolicyCase{"loadDrawnLines", [](Plotter& p) { p.loadDrawnLines("/nonexistent-folder/lines.json"); },
                   kWrongState},
        PolicyCase{"setXLimits", [](Plotter& p) { p.setXLimits(8, 2); }, kBadArgument},
        PolicyCase{"setXAxisSettings",
                   [](Plotter& p) { p.setXAxisSettings(with<XAxisSettings>([](auto& s) { s.minNumTicks = 0; })); },
                   kBadArgument},
        PolicyCase{"setYAxisSettings",
                   [](Plotter& p) { p.setYAxisSettings(with<YAxisSettings>([](auto& s) { s.maxNumTicks = 51; })); },
                   kBadArgument},
        PolicyCase{"setCrosshairSettings",
                   [](Plotter& p) { p.setCrosshairSettings(with<CrosshairSettings>([](auto& s) { s.fontSize = 0; })); },
                   kBadArgument},
        PolicyCase{"setHoverValueSettings",
                   [](Plotter& p) {
                       // The cast gets a number past the compiler that the check of the settings
                       // has to turn down.
                       p.setHoverValueSettings(with<HoverValueSettings>([](auto& s) { s.font = static_cast<Font>(9); }));
                   },
                   kBadArgument},
        PolicyCase{"setDrawLineSettings",
                   [](Plotter& p) { p.setDrawLineSettings(with<DrawLineSettings>([](auto& s) { s.linewidth = 0; })); },
                   kBadArgument},
        PolicyCase{"_readDataFromCSV", [](Plotter& p) { p._readDataFromCSV("/nonexistent-folder/candles.csv"); },
                   kWrongState},
        PolicyCase{"_grabFrameBuffer", [](Plotter& p) { p._grabFrameBuffer(2, 2); }, kWrongState},
        PolicyCase{"updateSeries", [](Plotter& p) { p.updateSeries({{values().data()}}, 5, 0); }, kBadArgument},
        PolicyCase{"addTimer", [](Plotter& p) { p.addTimer(0, [] {}); }, kBadArgument},
        PolicyCase{"savePng_scale", [](Plotter& p) { p.savePng("/tmp/never-written.png", 0, 0, 9); }, kBadArgument},
        PolicyCase{"savePng_unwritable", [](Plotter& p) { p.savePng("/nonexistent-folder/chart.png"); },
                   kWrongState},
        PolicyCase{"saveWindowPng", [](Plotter& p) { p.saveWindowPng("/tmp/never-written.png", 5); }, kBadArgument},
        PolicyCase{"pngBytes", [](Plotter& p) { p.pngBytes(1, 1); }, kWrongState},
        PolicyCase{"windowPngBytes", [](Plotter& p) { p.windowPngBytes(0); }, kBadArgument},
        PolicyCase{"setKeyBinding", [](Plotter& p) { p.setKeyBinding(static_cast<InputAction>(999), {}); },
                   kBadArgument}),
    [](const ::testing::TestParamInfo<PolicyCase>& info) { return std::string(info.param.operation); });

// This shares its name with the parameterized suite without a clash, because gtest registers that
// one under its prefix, as OnePerOperation/ErrorPolicy.
TEST(ErrorPolicy, ARefusedConstructionIsABadArgument) {
    PlotterArgs args;
    args.width = 0;
    // The object is constructed inside the lambda because the constructor itself must throw; there
    // is then no chart left to compare.
    EXPECT_EQ(thrownBy([&] { Plotter refused(args); }), Thrown::invalidArgument);
}

// Notes and warnings reach the host's handler instead of the standard streams, until an
// empty handler restores them; a handler that throws loses only its message.
TEST(MessageHandler, TakesTheLibrarysMessagesUntilReset) {
    std::vector<std::pair<MessageKind, std::string>> heard;
    std::vector<std::pair<MessageKind, std::string>> fromQt;  // the platform's notes, as warnings
    // The handler is set through a static function and not on one chart, and it is in place before
    // the Plotter below is constructed. It refers to the two vectors above, so it must not stay
    // installed after they are gone. Texts that begin with "Qt: " are sorted out, since how many
    // arrive depends on the platform and would upset the count of the library's own messages.
    Plotter::setMessageHandler([&](MessageKind kind, const std::string& text) {
        (text.rfind("Qt: ", 0) == 0 ? fromQt : heard).emplace_back(kind, text);
    });
    Plotter plotter;
    const std::vector<std::string> first{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    const std::vector<std::string> second{"k", "l", "m", "n", "o", "p", "q", "r", "s", "t"};
    plotter.line(values(), first);
    // A second set of string labels on the same axis, differing from the first and marked as
    // replacing it, is what brings the warning checked below.
    plotter.line(values(), DatesView(second).replacing());
    plotter.setLegend(std::vector<std::string>{"one", "two"});
    // A frame is drawn before anything is counted, so messages sent while drawing are among those
    // heard.
    plotter._grabFrameBuffer(0, 0);
    // An ASSERT and not an EXPECT, because the next lines read entries 0 and 1, which have to
    // exist.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].first, MessageKind::warning);
    EXPECT_EQ(heard[0].second, "Warning: string dates already exist on the plot. Dates will be updated.");
    EXPECT_EQ(heard[1], (std::pair<MessageKind, std::string>{MessageKind::info, "NUM LABELS: 2"}));
    // No particular number of platform notes is expected; whichever came must have been passed on
    // as warnings.
    for (const auto& [kind, text] : fromQt) {
        EXPECT_EQ(kind, MessageKind::warning) << text;
    }

    // This takes the place of the recording handler. Its exception must not come out of the call
    // that caused the message, nor out of drawing the frame.
    Plotter::setMessageHandler([](MessageKind, const std::string&) { throw std::runtime_error("full log"); });
    EXPECT_NO_THROW(plotter.setLegend(std::vector<std::string>{"three", "four"}));
    EXPECT_NO_THROW(plotter._grabFrameBuffer(0, 0));

    // A null pointer makes an empty handler, which brings the standard streams back.
    Plotter::setMessageHandler(nullptr);
    ::testing::internal::CaptureStdout();
    plotter.setLegend(std::vector<std::string>{"five", "six"});
    plotter._grabFrameBuffer(0, 0);
    // The line break belongs to the output on the stream: the handler was given the same text
    // without it.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "NUM LABELS: 2\n");
    // Still the two messages from the start: the recording handler heard nothing more once it had
    // been replaced.
    EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
