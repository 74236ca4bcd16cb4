// Settings records, the RGBA expansion, Configs and its colour tables. No GL needed.
#include "ThrownMessage.h"
#include "charts/plots/CandlestickPlot.h"
#include "config/ArgumentChecks.h"
#include "config/ColorUtils.h"
#include "config/Configs.h"
#include "config/InputBindings.h"
#include "widgets/FontUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>

using namespace kestrel;

namespace {

// Checks the settings layer: colours given as float vectors are expanded to RGBA, and Configs
// fills colours that were not given from its light or dark table. Backend records hold the
// expanded colours beside the plain options they were made from. Colour errors come in two
// wordings that also differ in which check runs first, so the tests compare whole messages. The
// rest covers stylesheet text, font weight names, subplot indices and the table that resolves
// input events to actions.
const char* const kRangeMessage = "CRITICAL_ERROR: RGBA color must be in the range [0, 1]";
// This pair is the wording used when no ColorMessages argument is passed, and by the Configs
// conversions.
const char* const kSizeMessage =
    "CRITICAL ERROR: Color must be an array of size 1-4 (that will fill RGBA array from left to right).";

// EXPECT_FLOAT_EQ allows a few units in the last place, so colours that went through float
// arithmetic still match their decimal form.
void expectVec4(glm::vec4 actual, glm::vec4 expected) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << "component " << i;
    }
}

// All other options keep their defaults, which LightModeTable reads back as 150 initial datapoints
// and an x padding of 0.75.
PlotOptions options(ColorMode mode) {
    PlotOptions o;
    o.colorMode = mode;
    return o;
}

TEST(RgbaExpansion, FillsFromTheLeft) {
    struct Case {
        std::vector<float> in;
        glm::vec4 out;
    };
    // Missing green and blue become 0 but a missing alpha becomes 1, so {0.2} gives an opaque
    // (0.2, 0, 0, 1). An alpha that is given is kept, even 0.
    const Case cases[] = {
        {{0.2f}, {0.2f, 0.0f, 0.0f, 1.0f}},
        {{0.2f, 0.3f}, {0.2f, 0.3f, 0.0f, 1.0f}},
        {{0.2f, 0.3f, 0.4f}, {0.2f, 0.3f, 0.4f, 1.0f}},
        {{0.2f, 0.3f, 0.4f, 0.5f}, {0.2f, 0.3f, 0.4f, 0.5f}},
        {{1.0f, 1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        expectVec4(utils_rgbaFromVector(c.in), c.out);
    }
}

TEST(RgbaExpansion, RefusesBadColoursWithTheRangeCheckFirst) {
    struct Case {
        std::vector<float> in;
        const char* message;
    };
    // The five entries ending in 1.5 break both rules and get the range message, so the range
    // check comes first and looks past the fourth entry. An empty vector has no entry to fail it
    // and falls through to the size check. NaN must be refused too, although it compares false
    // with both 0 and 1.
    const Case cases[] = {
        {{}, kSizeMessage},
        {{0.5f, 2.0f}, kRangeMessage},
        {{-0.1f}, kRangeMessage},
        {{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, kSizeMessage},
        {{0.1f, 0.1f, 0.1f, 0.1f, 1.5f}, kRangeMessage},
        {{0.5f, std::nanf("")}, kRangeMessage},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(messageOf<std::invalid_argument>([&] { utils_rgbaFromVector(c.in); }), c.message) << c.in.size();
    }
}

TEST(RgbaExpansion, OperationWordingChecksTheSizeFirst) {
    const char* const size = "Color must be an array of length 1-4 (RGBA)";
    const char* const range = "Color RGBA entries must be a value between 0 and 1.";
    struct Case {
        std::vector<float> in;
        const char* message;
    };
    // The same five entries now get the size message, the reverse of the order above.
    const Case cases[] = {
        {{}, size},
        {{0.1f, 0.1f, 0.1f, 0.1f, 1.5f}, size},
        {{0.5f, 2.0f}, range},
        {{std::nanf("")}, range},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(messageOf<std::invalid_argument>([&] { utils_rgbaFromVector(c.in, ColorMessages::operation); }),
                  c.message)
            << c.in.size();
    }
    // The wording changes only the errors: a valid colour expands the same way.
    expectVec4(utils_rgbaFromVector({0.2f, 0.3f}, ColorMessages::operation), {0.2f, 0.3f, 0.0f, 1.0f});
}

TEST(SettingsRecords, DefaultsOfThePublicRecords) {
    const PlotterArgs args;
    EXPECT_EQ(args.width, 800);
    EXPECT_EQ(args.height, 600);
    EXPECT_EQ(args.colorMode, ColorMode::light);
    EXPECT_EQ(args.antiAliasingSamples, 0);
    EXPECT_EQ(args.axisTickLabelFontSize, 12);
    EXPECT_TRUE(args.axisRight);
    EXPECT_EQ(args.widthMarginSize, 50);
    EXPECT_EQ(args.heightMarginSize, 25);

    const XAxisSettings x;
    const YAxisSettings y;
    // An empty optional means that the caller chose nothing, which is kept apart from a chosen 0
    // decimal places.
    EXPECT_FALSE(x.tickLabelDecimalPlaces.has_value());
    EXPECT_TRUE(x.showTicks);
    EXPECT_EQ(x.initNumTicks, 8);
    EXPECT_FALSE(y.tickLabelDecimalPlaces.has_value()) << "decimals follow the tick step";
    EXPECT_FALSE(y.compactTickLabels.has_value()) << "compact on bar plots only";
    EXPECT_FALSE(y.showTicks);
    EXPECT_DOUBLE_EQ(CameraSettings{}.yFitHeadroom, 0.03);
    EXPECT_DOUBLE_EQ(CameraSettings{}.yFitHeadroomPixels, 4.0);
    EXPECT_EQ(y.initNumTicks, 12);

    EXPECT_EQ(AxisLabelSettings{}.weight, "bold");
    EXPECT_EQ(TitleLabelSettings{}.weight, "extrabold");
    // The vectors are compared exactly, not within a tolerance, so the default must hold the same
    // floats as these quotients of 255.
    EXPECT_EQ(CandlestickSettings{}.upColor, (std::vector<float>{8.0f / 255, 153.0f / 255, 129.0f / 255, 1.0f}));
    EXPECT_EQ(BarSettings{}.color, CandlestickSettings{}.upColor);
    EXPECT_FALSE(LegendSettings{}.boxColor) << "the background's, at 85 %";
    EXPECT_EQ(LegendSettings{}.position, LegendPosition::awayFromData);
}

TEST(SettingsRecords, AxisRecordsConvertByCopyingEveryField) {
    YAxisSettings y;
    y.minNumTicks = 3;
    y.maxNumTicks = 40;
    y.tickSize = 0.5f;
    y.tickLabelDecimalPlaces = 2;
    y.compactTickLabels = false;
    y.axisColor = std::vector<float>{0.1f};
    // Fields left alone must arrive with the y axis defaults: 12 initial ticks and no tick marks,
    // where the x axis has 8 and shows them. A conversion that skipped a field could leave another
    // default in its place.
    const AxisSettings generic = y;
    EXPECT_EQ(generic.minNumTicks, 3);
    EXPECT_EQ(generic.maxNumTicks, 40);
    EXPECT_EQ(generic.initNumTicks, 12);
    EXPECT_FALSE(generic.showTicks);
    EXPECT_FLOAT_EQ(generic.tickSize, 0.5f);
    EXPECT_EQ(generic.tickLabelDecimalPlaces, 2);
    EXPECT_EQ(generic.compactTickLabels, false);
    EXPECT_EQ(generic.axisColor, (std::vector<float>{0.1f}));

    TitleLabelSettings title;
    title.fontSize = 20;
    // The weight was not set here, so "extrabold" can only come from the title's own default; axis
    // labels have "bold".
    const LabelSettingsBase base = title;
    EXPECT_EQ(base.weight, "extrabold");
    EXPECT_EQ(base.fontSize, 20);
}

TEST(SettingsRecords, CameraSettingsKeepTheYModeAndLimits) {
    BackendCameraSettings backend;
    EXPECT_EQ(backend.yAxisMode, YAxisMode::pinned);
    // The limit starts as NaN, which needs isnan because NaN is unequal to everything, itself
    // included.
    EXPECT_TRUE(std::isnan(backend.yMinLimit));
    backend.yAxisMode = YAxisMode::fixedLimits;
    backend.yMinLimit = -3.0;
    backend.yMaxLimit = 7.0;

    CameraSettings s;
    s.wheelSpeed = 0.01;
    s.lockMostRecentDate = true;
    // The y mode and limits lie beside the options, not in them, so replacing all the options at
    // once leaves a fixed range from -3 to 7 in force.
    backend.options = s;
    EXPECT_DOUBLE_EQ(backend.options.wheelSpeed, 0.01);
    EXPECT_TRUE(backend.options.lockMostRecentDate);
    EXPECT_EQ(backend.yAxisMode, YAxisMode::fixedLimits);
    EXPECT_DOUBLE_EQ(backend.yMinLimit, -3.0);
    EXPECT_DOUBLE_EQ(backend.yMaxLimit, 7.0);
}

TEST(SettingsRecords, CandlestickBackendExpandsBothColours) {
    CandlestickSettings s;
    s.upColor = {0.0f, 1.0f};
    s.downColor = {1.0f};
    s.mode = CandlestickMode::lineClose;
    // The constructor expands both colours, {0, 1} to (0, 1, 0, 1) and {1} to (1, 0, 0, 1), and
    // keeps the other settings under options.
    const BackendCandlestickSettings b(s);
    expectVec4(b.upColor, {0, 1, 0, 1});
    expectVec4(b.downColor, {1, 0, 0, 1});
    EXPECT_EQ(b.options.mode, CandlestickMode::lineClose);
    EXPECT_DOUBLE_EQ(b.options.candleWidthRatio, 0.75);

    s.upColor = {};
    // The braces matter: with round brackets this statement would declare a new variable s instead
    // of building a record from the existing one. The error uses the operation wording.
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { BackendCandlestickSettings{s}; }),
              "Color must be an array of length 1-4 (RGBA)");
}

TEST(Configs, LightModeTable) {
    const Configs c(options(ColorMode::light));
    expectVec4(c.backgroundColor, {0.9999f, 0.9999f, 0.9999f, 1});
    // Both axes must get the same three colours; the pointers avoid copying the records.
    for (const BackendAxisSettings* axis : {&c.xAxisSettings, &c.yAxisSettings}) {
        expectVec4(axis->axisColor, {0.29f, 0.29f, 0.29f, 1});
        expectVec4(axis->gridlineColor, {0.878f, 0.878f, 0.878f, 1});
        expectVec4(axis->fontColor, {0.29f, 0.29f, 0.29f, 1});
    }
    // The crosshair takes the background colour of the chart, so the two have to agree.
    expectVec4(c.crosshairSettings.backgroundColor, c.backgroundColor);
    expectVec4(c.drawLineSettings.color, {0.29f, 0.29f, 0.29f, 1});
    EXPECT_DOUBLE_EQ(c.drawLineSettings.options.linewidth, 0.25);
    EXPECT_FALSE(c.xAxisSettings.options.tickLabelDecimalPlaces.has_value());
    EXPECT_FALSE(c.yAxisSettings.options.tickLabelDecimalPlaces.has_value());
    EXPECT_EQ(c.plotOptions.initialDatapoints, 150);
    EXPECT_DOUBLE_EQ(c.plotOptions.xPadding, 0.75);
    EXPECT_EQ(c.cameraSettings.yAxisMode, YAxisMode::pinned);
}

TEST(Configs, AnyNonLightModeSelectsTheDarkTable) {
    // The table does not depend on the value being a known mode: 7 gets the dark colours just as 1
    // does.
    for (int mode : {1, 7}) {
        const Configs c(options(static_cast<ColorMode>(mode)));
        expectVec4(c.backgroundColor, {0.122f, 0.122f, 0.122f, 1});
        expectVec4(c.xAxisSettings.axisColor, {0.843f, 0.843f, 0.843f, 1});
        expectVec4(c.yAxisSettings.gridlineColor, {0.251f, 0.251f, 0.251f, 1});
    }
}

TEST(Configs, ConversionsFillAbsentColoursFromTheActiveTable) {
    const Configs dark(options(ColorMode::dark));
    CrosshairSettings crosshair;
    // Only the font colour is given. It must win over the table, with its alpha filled in as 1,
    // while the line and background colours come from the dark table.
    crosshair.fontColor = std::vector<float>{1.0f, 0.0f, 0.0f};
    const BackendCrosshairSettings b = dark.convertToCrosshairSettings(crosshair);
    expectVec4(b.fontColor, {1, 0, 0, 1});
    expectVec4(b.lineColor, {0.843f, 0.843f, 0.843f, 1});
    expectVec4(b.backgroundColor, {0.122f, 0.122f, 0.122f, 1});

    HoverValueSettings hover;
    hover.borderColor = std::vector<float>{0.0f, 0.0f, 1.0f};
    const BackendHoverValueSettings h = dark.convertBackendHoverValueSettings(hover);
    expectVec4(h.borderColor, {0, 0, 1, 1});
    expectVec4(h.fontColor, {0.843f, 0.843f, 0.843f, 1});

    // With no box colour given, the box takes the dark background 0.122 with an alpha of 0.85 in
    // place of 1.
    const BackendLegendSettings legend = dark.convertBackendLegendSettings(LegendSettings{});
    expectVec4(legend.boxColor, {0.122f, 0.122f, 0.122f, 0.85f});
    expectVec4(legend.fontColor, {0.843f, 0.843f, 0.843f, 1});
}

TEST(Configs, AGivenLegendBoxColourIsExpandedFirst) {
    const Configs c(options(ColorMode::light));
    LegendSettings legend;
    // An empty vector inside the optional counts as a given colour, not as an absent one. It is
    // therefore expanded and refused instead of being filled from the table.
    legend.boxColor = std::vector<float>{};
    legend.fontColor = std::vector<float>{0.5f};
    EXPECT_EQ(messageOf<std::invalid_argument>([&] { c.convertBackendLegendSettings(legend); }), kSizeMessage);
}

TEST(Configs, CopiesAreIndependent) {
    const Configs original(options(ColorMode::light));
    Configs copy = original;
    // A write to the copy must not reach the original, so the two may not share their colours.
    copy.backgroundColor = {0, 0, 0, 1};
    expectVec4(original.backgroundColor, {0.9999f, 0.9999f, 0.9999f, 1});
}

TEST(Stylesheets, BackgroundStylesheetText) {
    // Alpha is scaled by 255 like the other channels. The digits depend on float arithmetic:
    // 0.9999f times 255 rounds to 254.974503 as a float, whereas a product kept in double would
    // print 254.974496.
    EXPECT_EQ(utils_glmBackgroundColorToQtStylesheet({0.9999f, 0.9999f, 0.9999f, 1.0f}).toStdString(),
              "background-color: rgba(254.974503, 254.974503, 254.974503, 255.000000);");
    EXPECT_EQ(utils_glmBackgroundColorToQtStylesheet({0, 0, 0, 1}).toStdString(),
              "background-color: rgba(0.000000, 0.000000, 0.000000, 255.000000);");
}

TEST(FontWeights, NamesAreCaseInsensitiveAndUnknownNamesAreRefused) {
    EXPECT_EQ(utils_stringToQtFontWeight("Bold"), 700);
    EXPECT_EQ(utils_stringToQtFontWeight("thin"), 100);
    EXPECT_EQ(utils_stringToQtFontWeight("REGULAR"), 400);
    EXPECT_EQ(utils_stringToQtFontWeight("black"), 900);
    // The message repeats the name as given and lists the accepted ones, so a new weight name has
    // to be added to this text as well.
    EXPECT_EQ(messageOf<std::invalid_argument>([] { utils_stringToQtFontWeight("heavy"); }), 
              "Invalid font weight: heavy (use thin, extralight, light, normal, regular, medium, demibold, bold, "
              "extrabold or black)");
}

}  // namespace

TEST(SubplotIndex, NegativeIndicesCountFromTheBottomAndBothEndsAreRefused) {
    // A stack of three linked subplots.
    const std::vector<std::pair<int, int>> resolved{{0, 0}, {2, 2}, {-1, 2}, {-3, 0}};
    for (const auto& [given, expected] : resolved) {
        EXPECT_EQ(utils_checkSubplotIndex(given, 3), expected) << given;
    }
    // For 3 subplots the valid range is -3 to 2. A negative index has the count added, so -1
    // becomes 2 and -3 becomes 0, while -4 would still be negative.
    EXPECT_EQ(messageOf<std::invalid_argument>([] { utils_checkSubplotIndex(-4, 3); }),
              "The negative index -4is bigger than the number of subplots: 3");
    EXPECT_EQ(messageOf<std::invalid_argument>([] { utils_checkSubplotIndex(3, 3); }),
              "The `linkedSubplotIdx`: 3 is larger than the number of plots: 3");
    // The third argument changes only the text of the message; index 3 is refused either way.
    EXPECT_EQ(messageOf<std::invalid_argument>(
                  [] { utils_checkSubplotIndex(3, 3, SubplotIndexWording::plotting); }),
              "linkedSubplotIdx: 3is larger than the number of plots: 3");
}

// The binding table resolves an event to one action: the binding asking for the most held
// modifiers wins, held actions never answer a press, and a rebinding moves an action.
TEST(InputBindings, ResolveEventsToTheMostSpecificActionAndFollowRebinding) {
    InputBindings bindings;
    const struct {
        int key;
        int modifiers;
        std::optional<InputAction> pressed;
    } keys[] = {
        {'S', noModifier, std::nullopt},  // pans down while held: no press action
        {'S', controlModifier, InputAction::popupLeadBack},
        {'S', controlModifier | shiftModifier, InputAction::popupLeadBack},
        {'R', noModifier, InputAction::showAll},
        {'R', altModifier, InputAction::showAll},
        {'X', noModifier, std::nullopt},
    };
    // A binding matches when the modifiers it asks for are held, and extra ones do not stop it: S
    // with control and shift still finds the action bound to control and S, and R with alt still
    // shows all.
    for (const auto& k : keys) {
        EXPECT_EQ(bindings.pressed(k.key, k.modifiers), k.pressed) << char(k.key) << " with " << k.modifiers;
    }
    EXPECT_EQ(bindings.mouse(InputTrigger::wheel, noModifier), InputAction::wheelZoomX);
    // The wheel binding without modifiers would match here too, but the one asking for shift is
    // more specific and wins.
    EXPECT_EQ(bindings.mouse(InputTrigger::wheel, shiftModifier), InputAction::wheelZoomY);
    EXPECT_EQ(bindings.mouse(InputTrigger::rightButton, controlModifier), InputAction::dragZoom);
    EXPECT_TRUE(bindings.holdsFrames('A'));
    EXPECT_FALSE(bindings.holdsFrames('R'));

    // An action has one binding, so this frees R, and J answers only with control held.
    bindings.set(InputAction::showAll, {InputTrigger::key, 'J', controlModifier});
    // An empty binding unbinds the action, after which the plain wheel resolves to nothing.
    bindings.set(InputAction::wheelZoomX, {});
    EXPECT_EQ(bindings.pressed('R', noModifier), std::nullopt);
    EXPECT_EQ(bindings.pressed('J', noModifier), std::nullopt);
    EXPECT_EQ(bindings.pressed('J', controlModifier), InputAction::showAll);
    EXPECT_EQ(bindings.mouse(InputTrigger::wheel, noModifier), std::nullopt);

    EXPECT_EQ(messageOf<std::invalid_argument>([&] { bindings.set(InputAction::panLeft, {InputTrigger::key, 0}); }),
              "setKeyBinding: a key binding needs a key code above 0, not 0.");
    // The three modifier bits add up to 7, so 8 lies outside them.
    EXPECT_EQ(messageOf<std::invalid_argument>(
                  [&] { bindings.set(InputAction::panLeft, {InputTrigger::key, 'J', 8}); }),
              "setKeyBinding: modifiers 8 are not shift, control and alt (1, 2 and 4) or-ed together.");
    // Both refused calls named panLeft, so the arguments must be checked before the old binding is
    // replaced.
    EXPECT_TRUE(bindings.isKeyOf(InputAction::panLeft, 'A')) << "a refused binding changes nothing";
}
