#include "config/ColorUtils.h"
#include "config/FixedMessages.h"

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
    if (messages == ColorMessages::expansion) {
        checkRange(color, "CRITICAL_ERROR: RGBA color must be in the range [0, 1]");
        checkSize(color,
                  "CRITICAL ERROR: Color must be an array of size 1-4 (that will fill RGBA array from left to right).");
    } else {
        checkSize(color, fixed_messages::kColorSize);
        checkRange(color, fixed_messages::kColorRange);
    }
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

}  // namespace kestrel
