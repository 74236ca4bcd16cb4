/*
 * Turns a cell's drawn lines and annotations into JSON text and back. On the way out, save()
 * builds two parallel lists, one entry per subplot in each, through the jsonOf() overloads, and
 * hands the finished text to the atomic file writer. On the way in, load() reads the bytes and
 * parse() checks the nesting depth, the format and the version before lineFrom(), groupFrom(),
 * markFrom() and segmentFrom() build the values. Those helpers throw std::invalid_argument with a
 * bare reason, and load() adds the path. Reader and writer must agree on field names and on when a
 * datapoint is a time or an index, so a change to one needs the same change in the other.
 */
#include "plotter/DrawnLinesFile.h"

#include "plotter/FileBytes.h"
#include "config/Messages.h"
#include "plotter/JsonFields.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace kestrel {

namespace {

using Json = JsonFields::Json;
using F = JsonFields;

constexpr const char* kFormat = "kestrel drawn lines";
// Written by save(), and also one of the versions parse() accepts. Raising it to 4 without
// touching parse() would make version 3 files be refused, since only 1, 2 and this value pass
// there.
constexpr int kVersion = 3;
// Deeper documents are refused before they are parsed: this format nests four levels.
constexpr int kMaxDepth = 64;

// Looks the time up through the caller's `indexOf`, which therefore has to be set whenever a file
// may hold times. A time the axis does not hold refuses the whole file instead of moving the mark
// to a neighbour.
int indexOfTime(const Json& value, const std::string& what, const DrawnLinesFile::Limits& limits) {
    const std::optional<int> index = limits.indexOf(F::timeFrom(value, what));
    if (!index) {
        throw std::invalid_argument(what + " " + utils_quoted(value.get<std::string>()) +
                                    " is not a datapoint of the x axis");
    }
    return *index;
}

// Accepts a JSON number only if it is whole and on the axis: with 100 datapoints, 0 and 99 pass,
// while 12.5, -1 and 100 are refused.
int indexFrom(const Json& value, const std::string& what, const DrawnLinesFile::Limits& limits) {
    const double index = F::finiteNumber(value, what);
    // Checked while still a double, because converting an out-of-range double to int is undefined.
    if (index != std::floor(index) || index < 0 || index >= static_cast<double>(limits.datapoints)) {
        // The cast to a signed type comes before the subtraction, so an axis of no datapoints
        // reads "0 to -1" and not a huge wrapped number.
        throw std::invalid_argument(what + " is not a datapoint of the x axis (0 to " +
                                    std::to_string(static_cast<long long>(limits.datapoints) - 1) + ")");
    }
    return static_cast<int>(index);
}

// A datapoint given as an index (`x`) or as its time (`t`).
int datapoint(const Json& object, const char* x, const char* t, const char* what,
              const DrawnLinesFile::Limits& limits) {
    // Start of the name used in error messages, completed below to, for example: a segment's "x0".
    const std::string named = std::string(what) + "'s \"";
    // The time wins when an object holds both forms, and the index is then not looked at.
    if (const auto time = object.find(t); time != object.end()) {
        return indexOfTime(*time, std::string(what) + "'s time", limits);
    }
    return indexFrom(F::member(object, x, what), named + x + "\"", limits);
}

// An end of a trend line: its index, or its time and the share of a spacing past it.
double endFrom(const Json& line, const char* x, const char* time, const char* share,
               const DrawnLinesFile::Limits& limits) {
    // Unlike datapoint(), an end may be fractional and may lie off the axis, so a plain index is
    // not checked against `limits`. With a time, the share is added to the index found: a time at
    // index 10 with a share of 0.5 gives 10.5. The share is not limited to 0 to 1, since jsonOf()
    // writes larger or negative ones for ends beyond the axis.
    const auto t = line.find(time);
    if (t == line.end()) {
        return F::finite(line, x);
    }
    return indexOfTime(*t, "a line's time", limits) + F::finite(line, share);
}

// Builds one line from its object, throwing on the first field that does not fit. Colour and width
// stay unset when the file has none, which leaves the line in the default style.
StyledLine lineFrom(const Json& line, const DrawnLinesFile::Limits& limits) {
    if (!line.is_object()) {
        throw std::invalid_argument("a line is not an object");
    }
    const auto kind = line.find("kind");
    if (kind == line.end() || !kind->is_string()) {
        throw std::invalid_argument("a line has no \"kind\"");
    }
    StyledLine styled;
    DrawnLine& drawn = styled.line;
    if (*kind == "price") {
        // A price line has only a height, so its other coordinates are zero. This assignment, like
        // the one for a trend, replaces the whole DrawnLine, so the label has to be read after it.
        drawn = {DrawnLineKind::price, 0.0, F::finite(line, "y"), 0.0, 0.0};
    } else if (*kind == "trend") {
        drawn = {DrawnLineKind::trend, endFrom(line, "x0", "t0", "f0", limits), F::finite(line, "y0"),
                 endFrom(line, "x1", "t1", "f1", limits), F::finite(line, "y1")};
    } else {
        throw std::invalid_argument("a line's kind is neither \"trend\" nor \"price\"");
    }
    drawn.label = F::text(line, "label", "a line");
    if (line.contains("color")) {
        styled.color = F::colorFrom(line["color"], "a line's \"color\"");
    }
    if (line.contains("width")) {
        styled.width = F::positive(line, "width", "a line");
    }
    styled.dashed = F::flag(line, "dashed", "a line");
    return styled;
}

// Fills only the options of the settings, the values as given; the resolved colours beside them
// are left for later. The entries come from parallel lists, where position i of each list
// describes annotation i.
AnnotationGroup groupFrom(const Json& group, const DrawnLinesFile::Limits& limits) {
    const char* what = "an annotation group";
    if (!group.is_object()) {
        throw std::invalid_argument("an annotation group is not an object");
    }
    AnnotationGroup out;
    AnnotationSettings& options = out.settings.options;
    options.position = F::named(group, "position", kAnnotationPositionNames, what);
    options.shape = F::named(group, "shape", kAnnotationShapeNames, what);
    options.font = F::named(group, "font", kFontNames, what);
    const glm::vec4 color = F::colorFrom(F::member(group, "color", what), "an annotation group's \"color\"");
    options.color = {color.r, color.g, color.b, color.a};
    // Each key is paired with a pointer to the option it fills, so both optional colours share one
    // path. An absent key leaves its option unset, which keeps it following the colour mode.
    for (const auto& [key, field] : {std::pair{"text_color", &options.textColor},
                                     std::pair{"background_color", &options.backgroundColor}}) {
        if (group.contains(key)) {
            const glm::vec4 c = F::colorFrom(group[key], std::string("an annotation group's \"") + key + "\"");
            *field = std::vector<float>{c.r, c.g, c.b, c.a};
        }
    }
    const double fontSize = F::finite(group, "font_size", what);
    // JSON does not separate 12 from 12.0, so both pass and 12.5 is refused. The range check also
    // makes the cast to int below well defined.
    if (fontSize != std::floor(fontSize) || fontSize < 1 || fontSize > 200) {
        throw std::invalid_argument("an annotation group's \"font_size\" is not a whole number from 1 to 200");
    }
    options.fontSize = static_cast<int>(fontSize);
    options.markerSize = F::positive(group, "marker_size", what);
    // One choice for the whole group: if "t" is there, every entry is a time and "x" is ignored. A
    // group cannot mix times and indices.
    const bool timed = group.contains("t");
    const Json& xs = F::list(group, timed ? "t" : "x", what);
    const Json& ys = F::list(group, "y", what);
    const Json& texts = F::list(group, "text", what);
    // Must come before the loop, which indexes all three lists by the length of the first.
    if (ys.size() != xs.size() || texts.size() != xs.size()) {
        throw std::invalid_argument("an annotation group's \"x\", \"y\" and \"text\" are not the same length");
    }
    for (std::size_t i = 0; i < xs.size(); ++i) {
        AnnotationEntry entry;
        entry.index = timed ? indexOfTime(xs[i], "an annotation's time", limits)
                            : indexFrom(xs[i], "an annotation's \"x\"", limits);
        entry.value = F::finiteNumber(ys[i], "an annotation's \"y\"");
        if (!texts[i].is_string()) {
            throw std::invalid_argument("an annotation's \"text\" is not text");
        }
        entry.text = texts[i].get<std::string>();
        out.entries.push_back(std::move(entry));
    }
    return out;
}

// Reads a single vertical line or a shaded range; both share one type and differ in `range` and in
// whether a second end is read.
VerticalMark markFrom(const Json& json, const DrawnLinesFile::Limits& limits) {
    const char* what = "a vertical mark";
    if (!json.is_object()) {
        throw std::invalid_argument("a vertical mark is not an object");
    }
    VerticalMark mark;
    const std::string kind = F::text(json, "kind", what);
    if (kind != "vertical" && kind != "range") {
        throw std::invalid_argument("a vertical mark's kind is neither \"vertical\" nor \"range\"");
    }
    mark.range = kind == "range";
    mark.from = datapoint(json, "x0", "t0", what, limits);
    // A vertical line gets both ends at the same datapoint, and a second end in the file is
    // ignored. A range may also cover one datapoint: 3 to 3 passes the check below, 9 to 3 does
    // not.
    mark.to = mark.range ? datapoint(json, "x1", "t1", what, limits) : mark.from;
    if (mark.to < mark.from) {
        throw std::invalid_argument("a range ends before it starts");
    }
    mark.label = F::text(json, "label", what);
    mark.color = F::colorFrom(F::member(json, "color", what), "a vertical mark's \"color\"");
    mark.width = F::positive(json, "width", what);
    mark.dashed = F::flag(json, "dashed", what);
    return mark;
}

// Both ends must be datapoints of the axis, but their order is free: a segment from 9 back to 3 is
// accepted, unlike a range.
AnnotationSegment segmentFrom(const Json& json, const DrawnLinesFile::Limits& limits) {
    const char* what = "a segment";
    if (!json.is_object()) {
        throw std::invalid_argument("a segment is not an object");
    }
    AnnotationSegment segment;
    segment.from = datapoint(json, "x0", "t0", what, limits);
    segment.fromValue = F::finite(json, "y0", what);
    segment.to = datapoint(json, "x1", "t1", what, limits);
    segment.toValue = F::finite(json, "y1", what);
    segment.color = F::colorFrom(F::member(json, "color", what), "a segment's \"color\"");
    segment.width = F::positive(json, "width", what);
    return segment;
}

// Saves a datapoint as its time where the axis has times.
void putDatapoint(Json& json, const char* x, const char* t, int index, const std::vector<TimePoint>* times) {
    // Without times, or for an index past their end, the index itself is written. datapoint()
    // reads either form, so the choice can differ from one end to the other.
    if (times != nullptr && static_cast<std::size_t>(index) < times->size()) {
        json[t] = F::timeText((*times)[static_cast<std::size_t>(index)]);
    } else {
        json[x] = index;
    }
}

// Writes a line so that lineFrom() gives it back. Label, colour, width and dashes are written only
// when set, which keeps plain lines short and lets unset styles stay unset on loading.
Json jsonOf(const StyledLine& styled, const std::vector<TimePoint>* times) {
    const DrawnLine& line = styled.line;
    Json json;
    if (line.kind == DrawnLineKind::price) {
        json = Json{{"kind", "price"}, {"y", line.y0}};
    } else {
        json = Json{{"kind", "trend"}, {"y0", line.y0}, {"y1", line.y1}};
        for (const auto& [x, time, share, value] :
             {std::tuple{"x0", "t0", "f0", line.x0}, {"x1", "t1", "f1", line.x1}}) {
            // An empty list is treated like no times at all; otherwise size() - 1 below would wrap
            // around.
            if (times == nullptr || times->empty()) {
                json[x] = value;
                continue;
            }
            // The datapoint at or before the end (the first or last one for ends beyond them).
            const double last = static_cast<double>(times->size() - 1);
            // Clamping keeps the array index valid, and the share carries whatever is left, so
            // endFrom() can add the two up again. With 100 times, 10.5 becomes anchor 10 and share
            // 0.5, -2 becomes anchor 0 and share -2, and 103.25 becomes anchor 99 and share 4.25.
            const double anchor = std::clamp(std::floor(value), 0.0, last);
            json[time] = F::timeText((*times)[static_cast<std::size_t>(anchor)]);
            json[share] = value - anchor;
        }
    }
    if (!line.label.empty()) {
        json["label"] = line.label;
    }
    if (styled.color) {
        json["color"] = F::jsonOf(*styled.color);
    }
    if (styled.width) {
        json["width"] = *styled.width;
    }
    if (styled.dashed) {
        json["dashed"] = true;
    }
    return json;
}

// Writes the columns groupFrom() reads. Names and sizes come from the options, but colours come
// from the resolved settings beside them, so the group must have been resolved before it is saved.
Json jsonOf(const AnnotationGroup& group, const std::vector<TimePoint>* times) {
    const AnnotationSettings& s = group.settings.options;
    Json json{{"position", utils_optionName(kAnnotationPositionNames, s.position)},
              {"shape", utils_optionName(kAnnotationShapeNames, s.shape)},
              {"font", utils_optionName(kFontNames, s.font)},
              {"font_size", s.fontSize},
              {"marker_size", s.markerSize},
              {"color", F::jsonOf(group.settings.color)}};
    // The colours given: unset ones follow the colour mode when loaded.
    if (s.textColor) {
        // The option only decides whether the colour is written; the value is the resolved one.
        json["text_color"] = F::jsonOf(group.settings.textColor);
    }
    // The resolved background is itself optional, so both are tested before it is dereferenced.
    if (s.backgroundColor && group.settings.backgroundColor) {
        json["background_color"] = F::jsonOf(*group.settings.backgroundColor);
    }
    Json xs = Json::array();
    Json ys = Json::array();
    Json texts = Json::array();
    // Decided once per group, because the key "t" or "x" names the whole list. With times, each
    // entry's index has to lie within them.
    const bool timed = times != nullptr && !times->empty();
    for (const AnnotationEntry& entry : group.entries) {
        if (timed) {
            xs.push_back(F::timeText((*times)[static_cast<std::size_t>(entry.index)]));
        } else {
            xs.push_back(entry.index);
        }
        ys.push_back(entry.value);
        texts.push_back(entry.text);
    }
    json[timed ? "t" : "x"] = std::move(xs);
    json["y"] = std::move(ys);
    json["text"] = std::move(texts);
    return json;
}

// Writes all three lists even when they are empty, because parse() asks for each by name.
Json jsonOf(const SavedSubplot& subplot, const std::vector<TimePoint>* times) {
    Json groups = Json::array();
    for (const AnnotationGroup& group : subplot.annotations) {
        groups.push_back(jsonOf(group, times));
    }
    Json marks = Json::array();
    for (const VerticalMark& mark : subplot.marks) {
        Json json{{"kind", mark.range ? "range" : "vertical"}, {"label", mark.label}, {"color", F::jsonOf(mark.color)},
                  {"width", mark.width}, {"dashed", mark.dashed}};
        putDatapoint(json, "x0", "t0", mark.from, times);
        // A vertical line is saved with its first end only; markFrom() copies that end into the
        // second.
        if (mark.range) {
            putDatapoint(json, "x1", "t1", mark.to, times);
        }
        marks.push_back(std::move(json));
    }
    Json segments = Json::array();
    for (const AnnotationSegment& segment : subplot.segments) {
        Json json{{"y0", segment.fromValue}, {"y1", segment.toValue}, {"color", F::jsonOf(segment.color)},
                  {"width", segment.width}};
        putDatapoint(json, "x0", "t0", segment.from, times);
        putDatapoint(json, "x1", "t1", segment.to, times);
        segments.push_back(std::move(json));
    }
    return Json{{"groups", std::move(groups)}, {"marks", std::move(marks)}, {"segments", std::move(segments)}};
}

}  // namespace

// Every subplot adds one entry to both lists, which keeps them the same length as parse() demands.
// `hasAnnotations` is not consulted: a subplot without annotations is saved with empty lists and
// loads as having them, but empty.
void DrawnLinesFile::save(const std::string& path, const Contents& subplots, const std::vector<TimePoint>* times) {
    Json lists = Json::array();
    Json annotations = Json::array();
    for (const SavedSubplot& subplot : subplots) {
        Json lines = Json::array();
        for (const StyledLine& line : subplot.lines) {
            lines.push_back(jsonOf(line, times));
        }
        lists.push_back(std::move(lines));
        annotations.push_back(jsonOf(subplot, times));
    }
    const std::string text =
        Json{{"format", kFormat}, {"version", kVersion}, {"subplots", lists}, {"annotations", annotations}}.dump(1) +
        "\n";
    // Returns the exception instead of throwing it, so each place that fails keeps a visible
    // `throw`.
    const auto refused = [&](const std::string& reason) {
        return std::runtime_error("Cannot write the drawn lines file " + utils_quoted(path) + ": " + reason);
    };
    // Tested before the disk is touched, so a refused save leaves an earlier file as it was.
    if (text.size() > kMaxFileBytes) {
        throw refused("it would take " + std::to_string(text.size()) + " bytes, more than the " +
                      std::to_string(kMaxFileBytes) + " a drawn lines file may hold (fewer annotations fit).");
    }
    try {
        utils_writeFileAtomically(path, text.data(), text.size());
    } catch (const std::runtime_error& e) {
        throw refused(e.what());
    }
}

// Goes from the outside in: depth, syntax, format, version, then the subplots one by one. The
// result is local and any failure throws, so a caller gets all of the contents or none.
DrawnLinesFile::Contents DrawnLinesFile::parse(const std::string& bytes, const Limits& limits) {
    if (F::depthOf(bytes, kMaxDepth) > kMaxDepth) {
        throw std::invalid_argument("it nests more than " + std::to_string(kMaxDepth) + " levels deep");
    }
    // Without exceptions from the parser: a malformed file is a value, not a throw.
    const Json document = Json::parse(bytes.data(), bytes.data() + bytes.size(), nullptr, false);
    if (document.is_discarded()) {
        throw std::invalid_argument("it is not JSON");
    }
    // The object test has to come first, since value() throws a JSON type error on anything else.
    // A missing "format" becomes null, which does not equal the expected text.
    if (!document.is_object() || document.value("format", Json()) != kFormat) {
        throw std::invalid_argument("it is not a drawn lines file (no \"format\": \"kestrel drawn lines\")");
    }
    const Json version = document.value("version", Json());
    if (version != 1 && version != 2 && version != kVersion) {
        throw std::invalid_argument("its version is not 1, 2 or 3");
    }
    const auto lists = document.find("subplots");
    if (lists == document.end() || !lists->is_array()) {
        throw std::invalid_argument("it has no list of \"subplots\"");
    }
    // Fewer subplots than the cell has are accepted, and the result is then as short as the file's
    // list.
    if (lists->size() > limits.subplots) {
        throw std::invalid_argument("it has lines for " + std::to_string(lists->size()) +
                                    " linked subplots, the cell has " + std::to_string(limits.subplots));
    }
    Contents result;
    for (const Json& lines : *lists) {
        if (!lines.is_array()) {
            throw std::invalid_argument("a linked subplot's lines are not a list");
        }
        if (lines.size() > limits.maxLines) {
            throw std::invalid_argument("a linked subplot has more than " + std::to_string(limits.maxLines) + " lines");
        }
        // This reference is good only until the next emplace_back(), which may move the vector's
        // elements; it is not used beyond this round of the loop.
        SavedSubplot& subplot = result.emplace_back();
        for (const Json& line : lines) {
            subplot.lines.push_back(lineFrom(line, limits));
        }
    }
    // Versions 1 and 2 stop here with `hasAnnotations` false, so a caller can tell a file that
    // holds no annotations from one whose lists are empty.
    if (version != kVersion) {
        return result;
    }
    const Json& annotations = F::list(document, "annotations", "the file");
    // Entries are matched to subplots by position alone, so the lengths must agree before
    // result[i] is used.
    if (annotations.size() != result.size()) {
        throw std::invalid_argument("its \"annotations\" are not one per linked subplot of \"subplots\"");
    }
    for (std::size_t i = 0; i < annotations.size(); ++i) {
        const Json& marks = annotations[i];
        if (!marks.is_object()) {
            throw std::invalid_argument("a linked subplot's annotations are not an object");
        }
        SavedSubplot& subplot = result[i];
        subplot.hasAnnotations = true;
        const char* what = "a linked subplot's annotations";
        for (const Json& group : F::list(marks, "groups", what)) {
            subplot.annotations.push_back(groupFrom(group, limits));
        }
        for (const Json& mark : F::list(marks, "marks", what)) {
            subplot.marks.push_back(markFrom(mark, limits));
        }
        for (const Json& segment : F::list(marks, "segments", what)) {
            subplot.segments.push_back(segmentFrom(segment, limits));
        }
    }
    return result;
}

// Two steps with two kinds of failure: reading throws std::runtime_error, parsing throws
// std::invalid_argument. Both leave as a std::runtime_error with the path in front and a full stop
// added, which is why the reasons thrown by parse() end without one.
DrawnLinesFile::Contents DrawnLinesFile::load(const std::string& path, const Limits& limits) {
    const auto refused = [&](const std::string& reason) {
        return std::runtime_error("Cannot read drawn lines from " + utils_quoted(path) + ": " + reason + ".");
    };
    std::string bytes;
    try {
        bytes = utils_readFile(path, kMaxFileBytes);
    } catch (const std::runtime_error& e) {
        throw refused(e.what());
    }
    try {
        return parse(bytes, limits);
    } catch (const std::invalid_argument& e) {
        throw refused(e.what());
    }
}

}  // namespace kestrel
