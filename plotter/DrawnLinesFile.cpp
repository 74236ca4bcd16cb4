#include "plotter/DrawnLinesFile.h"

#include "plotter/FileBytes.h"
#include "config/Messages.h"

#include <date/date.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <tuple>
#include <stdexcept>

namespace kestrel {

namespace {

using Json = nlohmann::json;

constexpr const char* kFormat = "kestrel drawn lines";
constexpr int kVersion = 2;
constexpr const char* kTimeFormat = "%FT%TZ";
// A file of the most lines allowed is far smaller; anything larger is not read.
constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

double finite(const Json& line, const char* key) {
    const auto it = line.find(key);
    if (it == line.end() || !it->is_number()) {
        throw std::invalid_argument(std::string("a line has no number \"") + key + "\"");
    }
    const double value = it->get<double>();
    if (!std::isfinite(value)) {
        throw std::invalid_argument(std::string("a line's \"") + key + "\" is not finite");
    }
    return value;
}

// An end of a trend line: its index, or its time and the share of a spacing past it.
double endFrom(const Json& line, const char* x, const char* time, const char* share,
               const DrawnLinesFile::IndexOf& indexOf) {
    const auto t = line.find(time);
    if (t == line.end()) {
        return finite(line, x);
    }
    if (!t->is_string()) {
        throw std::invalid_argument(std::string("a line's \"") + time + "\" is not a time");
    }
    std::istringstream text(t->get<std::string>());
    date::sys_time<std::chrono::microseconds> parsed;
    text >> date::parse(kTimeFormat, parsed);
    if (text.fail()) {
        throw std::invalid_argument(std::string("a line's \"") + time + "\" is not a time such as "
                                    "\"2022-06-14T00:00:00.000000Z\"");
    }
    const std::optional<int> index = indexOf(parsed);
    if (!index) {
        throw std::invalid_argument("a line's time " + utils_quoted(t->get<std::string>()) +
                                    " is not a datapoint of the x axis");
    }
    return *index + finite(line, share);
}

DrawnLine lineFrom(const Json& line, const DrawnLinesFile::IndexOf& indexOf) {
    if (!line.is_object()) {
        throw std::invalid_argument("a line is not an object");
    }
    const auto kind = line.find("kind");
    if (kind == line.end() || !kind->is_string()) {
        throw std::invalid_argument("a line has no \"kind\"");
    }
    DrawnLine drawn;
    if (*kind == "price") {
        drawn = {DrawnLineKind::price, 0.0, finite(line, "y"), 0.0, 0.0};
    } else if (*kind == "trend") {
        drawn = {DrawnLineKind::trend, endFrom(line, "x0", "t0", "f0", indexOf), finite(line, "y0"),
                 endFrom(line, "x1", "t1", "f1", indexOf), finite(line, "y1")};
    } else {
        throw std::invalid_argument("a line's kind is neither \"trend\" nor \"price\"");
    }
    if (const auto label = line.find("label"); label != line.end()) {
        if (!label->is_string()) {
            throw std::invalid_argument("a line's \"label\" is not text");
        }
        drawn.label = label->get<std::string>();
    }
    return drawn;
}

Json jsonOf(const DrawnLine& line, const std::vector<TimePoint>* times) {
    if (line.kind == DrawnLineKind::price) {
        Json json{{"kind", "price"}, {"y", line.y0}};
        if (!line.label.empty()) {
            json["label"] = line.label;
        }
        return json;
    }
    Json json{{"kind", "trend"}, {"y0", line.y0}, {"y1", line.y1}};
    if (!line.label.empty()) {
        json["label"] = line.label;
    }
    for (const auto& [x, time, share, value] : {std::tuple{"x0", "t0", "f0", line.x0}, {"x1", "t1", "f1", line.x1}}) {
        if (times == nullptr || times->empty()) {
            json[x] = value;
            continue;
        }
        // The datapoint at or before the end (the first or last one for ends beyond them).
        const double last = static_cast<double>(times->size() - 1);
        const double anchor = std::clamp(std::floor(value), 0.0, last);
        json[time] = date::format(kTimeFormat, (*times)[static_cast<std::size_t>(anchor)]);
        json[share] = value - anchor;
    }
    return json;
}

}  // namespace

void DrawnLinesFile::save(const std::string& path, const Lines& subplots, const std::vector<TimePoint>* times) {
    Json lists = Json::array();
    for (const std::vector<DrawnLine>& lines : subplots) {
        Json list = Json::array();
        for (const DrawnLine& line : lines) {
            list.push_back(jsonOf(line, times));
        }
        lists.push_back(std::move(list));
    }
    const std::string text = Json{{"format", kFormat}, {"version", kVersion}, {"subplots", lists}}.dump(2) + "\n";
    try {
        utils_writeFileAtomically(path, text.data(), text.size());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("Cannot write the drawn lines file " + utils_quoted(path) + ": " + e.what());
    }
}

DrawnLinesFile::Lines DrawnLinesFile::load(const std::string& path, std::size_t subplots, std::size_t maxLines,
                                           const IndexOf& indexOf) {
    const auto refused = [&](const std::string& reason) {
        return std::runtime_error("Cannot read drawn lines from " + utils_quoted(path) + ": " + reason + ".");
    };
    std::string bytes;
    try {
        bytes = utils_readFile(path, kMaxFileBytes);
    } catch (const std::runtime_error& e) {
        throw refused(e.what());
    }
    // Without exceptions from the parser: a malformed file is a value, not a throw.
    const Json document = Json::parse(bytes.data(), bytes.data() + bytes.size(), nullptr, false);
    if (document.is_discarded()) {
        throw refused("it is not JSON");
    }
    if (!document.is_object() || document.value("format", Json()) != kFormat) {
        throw refused("it is not a drawn lines file (no \"format\": \"kestrel drawn lines\")");
    }
    const Json version = document.value("version", Json());
    if (version != 1 && version != kVersion) {
        throw refused("its version is neither 1 nor 2");
    }
    const auto lists = document.find("subplots");
    if (lists == document.end() || !lists->is_array()) {
        throw refused("it has no list of \"subplots\"");
    }
    if (lists->size() > subplots) {
        throw refused("it has lines for " + std::to_string(lists->size()) + " linked subplots, the cell has " +
                      std::to_string(subplots));
    }
    Lines result;
    try {
        for (const Json& list : *lists) {
            if (!list.is_array()) {
                throw std::invalid_argument("a linked subplot's lines are not a list");
            }
            if (list.size() > maxLines) {
                throw std::invalid_argument("a linked subplot has more than " + std::to_string(maxLines) + " lines");
            }
            std::vector<DrawnLine>& lines = result.emplace_back();
            for (const Json& line : list) {
                lines.push_back(lineFrom(line, indexOf));
            }
        }
    } catch (const std::invalid_argument& e) {
        throw refused(e.what());
    }
    return result;
}

}  // namespace kestrel
