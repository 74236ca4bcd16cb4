#include "plotter/DrawnLinesFile.h"

#include "plotter/FileBytes.h"
#include "config/Messages.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

namespace kestrel {

namespace {

using Json = nlohmann::json;

constexpr const char* kFormat = "kestrel drawn lines";
constexpr int kVersion = 1;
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

DrawnLine lineFrom(const Json& line) {
    if (!line.is_object()) {
        throw std::invalid_argument("a line is not an object");
    }
    const auto kind = line.find("kind");
    if (kind == line.end() || !kind->is_string()) {
        throw std::invalid_argument("a line has no \"kind\"");
    }
    if (*kind == "price") {
        return {DrawnLineKind::price, 0.0, finite(line, "y"), 0.0, 0.0};
    }
    if (*kind == "trend") {
        return {DrawnLineKind::trend, finite(line, "x0"), finite(line, "y0"), finite(line, "x1"), finite(line, "y1")};
    }
    throw std::invalid_argument("a line's kind is neither \"trend\" nor \"price\"");
}

Json jsonOf(const DrawnLine& line) {
    if (line.kind == DrawnLineKind::price) {
        return {{"kind", "price"}, {"y", line.y0}};
    }
    return {{"kind", "trend"}, {"x0", line.x0}, {"y0", line.y0}, {"x1", line.x1}, {"y1", line.y1}};
}

}  // namespace

void DrawnLinesFile::save(const std::string& path, const Lines& subplots) {
    Json lists = Json::array();
    for (const std::vector<DrawnLine>& lines : subplots) {
        Json list = Json::array();
        for (const DrawnLine& line : lines) {
            list.push_back(jsonOf(line));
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

DrawnLinesFile::Lines DrawnLinesFile::load(const std::string& path, std::size_t subplots, std::size_t maxLines) {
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
    if (document.value("version", Json()) != kVersion) {
        throw refused("its version is not 1");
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
                lines.push_back(lineFrom(line));
            }
        }
    } catch (const std::invalid_argument& e) {
        throw refused(e.what());
    }
    return result;
}

}  // namespace kestrel
