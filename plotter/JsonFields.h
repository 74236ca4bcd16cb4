// Reading the fields of a JSON document a file holds, each refused with
// std::invalid_argument saying what is wrong and where (`what`: "a line", "an annotation"),
// and the form times are saved in.
#pragma once

#include "config/OptionNames.h"
#include "config/Settings.h"

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace kestrel {

class JsonFields {
public:
    using Json = nlohmann::json;

    // The deepest nesting of arrays and objects, read past strings; counting stops past `limit`.
    static int depthOf(const std::string& bytes, int limit);

    // The member `key`, which must be there.
    static const Json& member(const Json& object, const char* key, const char* what);
    static double finiteNumber(const Json& value, const std::string& what);
    // The finite number `key`, which must be there.
    static double finite(const Json& object, const char* key, const char* what = "a line");
    // Above 0.
    static double positive(const Json& object, const char* key, const char* what);
    // Empty, or false, when absent.
    static std::string text(const Json& object, const char* key, const char* what);
    static bool flag(const Json& object, const char* key, const char* what);
    // A list, which must be there.
    static const Json& list(const Json& object, const char* key, const char* what);
    // 4 parts in [0, 1].
    static glm::vec4 colorFrom(const Json& value, const std::string& what);
    static Json jsonOf(const glm::vec4& color) { return Json::array({color.r, color.g, color.b, color.a}); }

    // Times as saved: "2022-06-14T00:00:00.000000Z" (or without the decimals).
    static TimePoint timeFrom(const Json& value, const std::string& what);
    static std::string timeText(TimePoint time);

    // One of `names`.
    template <class Enum>
    static Enum named(const Json& object, const char* key, const OptionNames<Enum>& names, const char* what) {
        const Json& value = member(object, key, what);
        for (const auto& [name, named] : names) {
            if (value == name) {
                return named;
            }
        }
        throw std::invalid_argument(std::string(what) + "'s \"" + key + "\" names none of its kind");
    }
};

}  // namespace kestrel
