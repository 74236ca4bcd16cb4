/*
 * Checks and converts single fields of a parsed JSON document, and writes times in the form it
 * reads. The readers check a value's type before they convert it, and build on one another:
 * positive() on finite(), finite() on finiteNumber(), list() on member(). The optional ones,
 * text() and flag(), fall back to a default only when the key is absent. depthOf() scans raw bytes
 * instead, so it needs no parsed document.
 */
#include "plotter/JsonFields.h"

#include <date/date.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

namespace kestrel {

namespace {

// The closing Z is a literal letter, not a zone conversion; %T reads and prints as many decimals
// as the time's type has.
constexpr const char* kTimeFormat = "%FT%TZ";

// "2022-06-14T00:00:00Z" with six decimals of seconds or none, digits where digits go: the
// parser is given nothing else (it reads odd seconds fields as NaN and converts them).
bool isSavedTime(const std::string& time) {
    // 20 characters without decimals, 27 with the point and six digits. A time of another length
    // is held against the short shape and fails the size check.
    const std::string shape = time.size() == 27 ? "dddd-dd-ddTdd:dd:dd.ddddddZ" : "dddd-dd-ddTdd:dd:ddZ";
    if (time.size() != shape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        // True for a mismatch: a 'd' stands for a digit, and any other character must be the same
        // in both.
        if (shape[i] == 'd' ? time[i] < '0' || time[i] > '9' : time[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The deepest nesting of arrays and objects, read past strings.
int JsonFields::depthOf(const std::string& bytes, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped character, so that the quote in \" does not end the
                // string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // One level past `limit` settles it: with a limit of 3, bytes nested 10 deep give 4.
            if (deepest > limit) {
                break;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

const JsonFields::Json& JsonFields::member(const Json& object, const char* key, const char* what) {
    // find() gives end() for a value that is not an object as well, so that ends in the same
    // exception.
    const auto it = object.find(key);
    if (it == object.end()) {
        throw std::invalid_argument(std::string(what) + " has no \"" + key + "\"");
    }
    return *it;
}

double JsonFields::finiteNumber(const Json& value, const std::string& what) {
    if (!value.is_number()) {
        throw std::invalid_argument(what + " is not a number");
    }
    const double number = value.get<double>();
    if (!std::isfinite(number)) {
        throw std::invalid_argument(what + " is not finite");
    }
    return number;
}

double JsonFields::finite(const Json& object, const char* key, const char* what) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) {
        throw std::invalid_argument(std::string(what) + " has no number \"" + key + "\"");
    }
    // The type was checked above for a message that names the key, so all finiteNumber() can still
    // refuse is a number that is not finite.
    return finiteNumber(*it, std::string(what) + "'s \"" + key + "\"");
}

std::string JsonFields::text(const Json& object, const char* key, const char* what) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return {};
    }
    if (!it->is_string()) {
        throw std::invalid_argument(std::string(what) + "'s \"" + key + "\" is not text");
    }
    return it->get<std::string>();
}

TimePoint JsonFields::timeFrom(const Json& value, const std::string& what) {
    // The type comes first: get<std::string>() on another type would throw the library's own
    // exception instead of std::invalid_argument.
    if (!value.is_string() || !isSavedTime(value.get<std::string>())) {
        throw std::invalid_argument(what + " is not a time such as \"2022-06-14T00:00:00.000000Z\"");
    }
    std::istringstream in(value.get<std::string>());
    date::sys_time<std::chrono::microseconds> parsed;
    in >> date::parse(kTimeFormat, parsed);
    // The shape check looks at digits, not ranges: "2022-13-01T00:00:00Z" passes it and is refused
    // here for its month.
    if (in.fail()) {
        throw std::invalid_argument(what + " is not a time such as \"2022-06-14T00:00:00.000000Z\"");
    }
    return parsed;
}

glm::vec4 JsonFields::colorFrom(const Json& value, const std::string& what) {
    if (!value.is_array() || value.size() != 4) {
        throw std::invalid_argument(what + " is not a colour of 4 parts");
    }
    glm::vec4 color{};
    for (int i = 0; i < 4; ++i) {
        const double part = finiteNumber(value[static_cast<std::size_t>(i)], what);
        // Compared as a double, because narrowing to float first could round a part just above 1
        // down to 1.
        if (part < 0.0 || part > 1.0) {
            throw std::invalid_argument(what + " has a part outside 0 to 1");
        }
        color[i] = static_cast<float>(part);
    }
    return color;
}

bool JsonFields::flag(const Json& object, const char* key, const char* what) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return false;
    }
    // A key that is there but null is not absent, and is refused here.
    if (!it->is_boolean()) {
        throw std::invalid_argument(std::string(what) + "'s \"" + key + "\" is neither true nor false");
    }
    return it->get<bool>();
}

double JsonFields::positive(const Json& object, const char* key, const char* what) {
    const double value = finite(object, key, what);
    // A NaN would get past this comparison, but finite() has refused it by now.
    if (value <= 0.0) {
        throw std::invalid_argument(std::string(what) + "'s \"" + key + "\" is not above 0");
    }
    return value;
}

const JsonFields::Json& JsonFields::list(const Json& object, const char* key, const char* what) {
    const Json& value = member(object, key, what);
    if (!value.is_array()) {
        throw std::invalid_argument(std::string(what) + "'s \"" + key + "\" is not a list");
    }
    return value;
}

// Must stay readable by timeFrom(), which takes six decimals or none: a TimePoint counting
// nanoseconds would print nine.
std::string JsonFields::timeText(TimePoint time) { return date::format(kTimeFormat, time); }

}  // namespace kestrel
