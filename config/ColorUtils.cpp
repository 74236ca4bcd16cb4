/*
 * Converts colour lists to RGBA, writes a colour as a Qt stylesheet rule, and picks a text colour
 * by contrast. The last compares white and near-black with the box as it appears over its
 * background, using the contrast ratio built on luminance.
 */
#include "config/ColorUtils.h"
#include "config/FixedMessages.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace kestrel {

namespace {

void checkRange(const std::vector<float>& color, const char* message) {
    for (float c : color) {
        if (!(c >= 0.0f && c <= 1.0f)) {
            throw std::invalid_argument(message);
        }
    }
}

void checkSize(const std::vector<float>& color, const char* message) {
    if (color.empty() || color.size() > 4) {
        throw std::invalid_argument(message);
    }
}

}  // namespace

glm::vec4 utils_rgbaFromVector(const std::vector<float>& color, ColorMessages messages) {
    // The order decides which message a doubly wrong colour gets: five entries with a 2.0 among
    // them report the range here, but the size in the other branch. An empty list passes the range
    // loop and is caught by the size check.
    if (messages == ColorMessages::expansion) {
        checkRange(color, "CRITICAL_ERROR: RGBA color must be in the range [0, 1]");
        checkSize(color,
                  "CRITICAL ERROR: Color must be an array of size 1-4 (that will fill RGBA array from left to right).");
    } else {
        checkSize(color, fixed_messages::kColorSize);
        checkRange(color, fixed_messages::kColorRange);
    }
    // Entries not given keep these values, so {0.5} becomes (0.5, 0, 0, 1), opaque.
    glm::vec4 rgba(0.0f, 0.0f, 0.0f, 1.0f);
    for (size_t i = 0; i < color.size(); ++i) {
        rgba[static_cast<int>(i)] = color[i];
    }
    return rgba;
}

QString utils_glmBackgroundColorToQtStylesheet(glm::vec4 color) {
    const std::string text = "background-color: rgba(" + std::to_string(color.r * 255.0f) + ", " +
                             std::to_string(color.g * 255.0f) + ", " + std::to_string(color.b * 255.0f) +
                             ", " + std::to_string(color.a * 255.0f) + ");";
    return QString::fromUtf8(text.c_str());
}

namespace {

double luminance(glm::vec4 c) {
    // Undoes the sRGB transfer curve, as the weights below apply to linear light. They sum to 1,
    // so black gives 0 and white 1; alpha is ignored.
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

}  // namespace

double utils_contrastRatio(glm::vec4 a, glm::vec4 b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The larger luminance goes on top, so argument order doesn't matter. The 0.05 prevents
    // division by zero and bounds the ratio to 1 through 21 for channels in [0, 1].
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

glm::vec4 utils_readableTextOn(glm::vec4 box, glm::vec4 background) {
    // Black at alpha 0.25 over white is seen as 0.75 grey, so dark text wins although the box's
    // own colour is black.
    const glm::vec4 seen = box * box.a + background * (1.0f - box.a);
    const glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
    const glm::vec4 dark{0.07f, 0.07f, 0.07f, 1.0f};
    return utils_contrastRatio(white, seen) >= utils_contrastRatio(dark, seen) ? white : dark;
}

}  // namespace kestrel
