// Drawn lines and annotations of a cell in a JSON file: a list of linked subplots, each a
// list of lines, and from version 3 each subplot's annotations, vertical lines, shaded ranges
// and segments.
//   {"format": "kestrel drawn lines", "version": 3,
//    "subplots": [[{"kind": "trend", "x0": 10.5, "y0": 101.2, "x1": 40, "y1": 108},
//                  {"kind": "price", "y": 99.5, "label": "Stop", "color": [1, 0, 0, 1],
//                   "width": 1.5, "dashed": true}], []],
//    "annotations": [{"groups": [{"position": "above_bar", "shape": "arrow_down",
//                                 "color": [...], "font": "arial", "font_size": 12,
//                                 "marker_size": 10, "x": [12, 40], "y": [0, 0],
//                                 "text": ["Sell", "Sell"]}],
//                     "marks": [{"kind": "range", "x0": 3, "x1": 9, "label": "Session",
//                                "color": [...], "width": 1, "dashed": false}],
//                     "segments": [{"x0": 3, "y0": 99, "x1": 9, "y1": 101,
//                                   "color": [...], "width": 1.5}]}, {...}]}
// On an axis of time points a datapoint is saved as its time ("t0": "2022-06-14T00:00:00.000000Z"
// in place of "x0", "t" in place of "x"; a trend line's end also with the share of a spacing
// past it, "f0": 0.5), so what was saved loads onto any series holding those times, whatever
// history comes before them. Version 1 and 2 files (lines only; version 1 without labels or
// times) still load.
#pragma once

#include "charts/axes/AnnotationMarks.h"
#include "config/Settings.h"

#include <glm/vec4.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrel {

// A drawn line and the style it is drawn in (files before version 3 hold none: the default).
struct StyledLine {
    DrawnLine line;
    std::optional<glm::vec4> color;
    std::optional<double> width;
    bool dashed = false;
};

// What a file holds for one linked subplot.
struct SavedSubplot {
    std::vector<StyledLine> lines;
    // Files from version 3 on: the annotations (their settings as given, colours not yet
    // resolved), vertical marks and segments, which replace the subplot's on load.
    bool hasAnnotations = false;
    std::vector<AnnotationGroup> annotations;
    std::vector<VerticalMark> marks;
    std::vector<AnnotationSegment> segments;
};

class DrawnLinesFile {
public:
    using Contents = std::vector<SavedSubplot>;
    // Files larger than this are neither written nor read.
    static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

    // Through a temporary file that replaces `path` only when complete; datapoints as the
    // times of `times` when given. Throws std::runtime_error naming the path (a file that
    // would exceed kMaxFileBytes is refused so).
    static void save(const std::string& path, const Contents& subplots, const std::vector<TimePoint>* times);

    // Where the file's contents must fit: at most `subplots` linked subplots of at most
    // `maxLines` lines, datapoints below `datapoints`, times found on the axis by `indexOf`.
    using IndexOf = std::function<std::optional<int>(TimePoint)>;
    struct Limits {
        std::size_t subplots = 0;
        std::size_t maxLines = 0;
        std::size_t datapoints = 0;
        IndexOf indexOf;
    };
    // Everything in the file, checked whole before anything is returned: known kinds and
    // names, finite numbers, colours of 4 parts in [0, 1], datapoints within `limits`. Throws
    // std::runtime_error naming the path and what is wrong.
    static Contents load(const std::string& path, const Limits& limits);
    // The same of a file's bytes; throws std::invalid_argument saying what is wrong (no more
    // than 64 levels of nesting are read).
    static Contents parse(const std::string& bytes, const Limits& limits);
};

}  // namespace kestrel
