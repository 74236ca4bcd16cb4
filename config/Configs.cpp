/*
 * Turns the settings records a caller fills into backend records whose optional colours are
 * settled. The conversions are const and share one path: a given colour is expanded and checked, a
 * missing one comes from the table activeTable() picks by plotOptions.colorMode. That mode is read
 * anew at each call, so records converted earlier keep the colours they were made with.
 */
#include "config/Configs.h"

#include "config/ArgumentChecks.h"
#include "config/ColorUtils.h"

#include <stdexcept>

namespace kestrel {

namespace {

glm::vec4 resolve(const std::optional<std::vector<float>>& color, glm::vec4 fallback) {
    // Only an absent optional takes the fallback. A vector that is present but empty still goes to
    // the expansion and is refused there, while {0.2} becomes (0.2, 0, 0, 1).
    return color ? utils_rgbaFromVector(*color) : fallback;
}

}  // namespace

// plotOptions has to be set before the body runs, because activeTable() reads it in each step. The
// axis records pass through AxisSettings field by field, so x keeps its 8 initial ticks and y its
// 12.
Configs::Configs(PlotOptions options) : plotOptions(options) {
    backgroundColor = activeTable().backgroundColor;
    applyColorMode();
    crosshairSettings = convertToCrosshairSettings(CrosshairSettings{});
    drawLineSettings = convertToBackendDrawLineSettings(DrawLineSettings{});
    hoverValueSettings = convertBackendHoverValueSettings(HoverValueSettings{});
    xAxisSettings = convertToBackendAxisSettings(XAxisSettings{});
    yAxisSettings = convertToBackendAxisSettings(YAxisSettings{});
}

const ColorModeDefaults& Configs::activeTable() const {
    if (plotOptions.colorMode != ColorMode::light) {
        return kDarkModeDefaults;
    }
    return kLightModeDefaults;
}

// Overwrites the colours of both axes, including those a caller chose. The crosshair, drawn line
// and hover records are left alone and need converting again after a change of mode.
void Configs::applyColorMode() {
    const ColorModeDefaults& table = activeTable();
    backgroundColor = table.backgroundColor;
    for (BackendAxisSettings* axis : {&xAxisSettings, &yAxisSettings}) {
        axis->axisColor = table.axisColor;
        axis->fontColor = table.fontColor;
        axis->gridlineColor = table.gridlineColor;
    }
}

BackendCrosshairSettings Configs::convertToCrosshairSettings(CrosshairSettings s) const {
    const ColorModeDefaults& table = activeTable();
    // The braces fill by position and the colours share one type, so a swapped pair would still
    // compile. The order here is background, font, line; the hover record takes font, background,
    // border.
    return {s, resolve(s.backgroundColor, table.backgroundColor), resolve(s.fontColor, table.fontColor),
            resolve(s.lineColor, table.fontColor)};
}

BackendDrawLineSettings Configs::convertToBackendDrawLineSettings(DrawLineSettings s) const {
    return {s, resolve(s.color, activeTable().fontColor)};
}

BackendHoverValueSettings Configs::convertBackendHoverValueSettings(HoverValueSettings s) const {
    const ColorModeDefaults& table = activeTable();
    return {s, resolve(s.fontColor, table.fontColor), resolve(s.backgroundColor, table.backgroundColor),
            resolve(s.borderColor, table.fontColor)};
}

BackendAxisSettings Configs::convertToBackendAxisSettings(AxisSettings s) const {
    const ColorModeDefaults& table = activeTable();
    return {s, resolve(s.gridlineColor, table.gridlineColor), resolve(s.axisColor, table.axisColor),
            resolve(s.fontColor, table.fontColor)};
}

BackendLegendSettings Configs::convertBackendLegendSettings(LegendSettings s) const {
    // The box colour is expanded first: its refusal is the one reported.
    constexpr float kBoxOpacity = 0.85f;
    // The fallback follows the backgroundColor member, not the table, so a background set since
    // then shows through. Its alpha is replaced: white (1, 1, 1, 1) gives (1, 1, 1, 0.85).
    const glm::vec4 box = resolve(s.boxColor, glm::vec4(backgroundColor.r, backgroundColor.g, backgroundColor.b, kBoxOpacity));
    return {s, resolve(s.fontColor, activeTable().fontColor), box};
}

BackendAnnotationSettings Configs::convertBackendAnnotationSettings(AnnotationSettings s) const {
    // The unsigned cast lets one comparison cover both ends: -1 turns into a huge number and fails
    // like 3 does.
    if (static_cast<unsigned>(s.position) > static_cast<unsigned>(AnnotationPosition::belowBar)) {
        throw std::invalid_argument("Invalid annotation position.");
    }
    if (static_cast<unsigned>(s.shape) > static_cast<unsigned>(AnnotationShape::none)) {
        throw std::invalid_argument("Invalid annotation shape.");
    }
    if (static_cast<unsigned>(s.font) > static_cast<unsigned>(Font::consola)) {
        throw std::invalid_argument("Invalid font.");
    }
    utils_checkRange("fontSize", s.fontSize, 4, 96);
    utils_checkRange("markerSize", s.markerSize, 0.0, 200.0);
    const glm::vec4 color = utils_rgbaFromVector(s.color, ColorMessages::expansion);
    const glm::vec4 text = resolve(s.textColor, activeTable().fontColor);
    // Stays empty when no colour is given, which means no box, so there is no fallback here.
    std::optional<glm::vec4> background;
    if (s.backgroundColor) {
        background = utils_rgbaFromVector(*s.backgroundColor, ColorMessages::expansion);
    }
    // s is moved from only now, after the colours have been read out of it.
    return {std::move(s), color, text, background};
}

glm::vec4 Configs::colorOrText(const std::optional<std::vector<float>>& color, float opacity) const {
    const glm::vec4 text = activeTable().fontColor;
    // The opacity scales the text colour's own alpha, so 0.6 on an alpha of 1 gives 0.6. A given
    // colour keeps its alpha and ignores the opacity.
    return resolve(color, glm::vec4(text.r, text.g, text.b, opacity * text.a));
}

}  // namespace kestrel
