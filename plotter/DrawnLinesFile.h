// Drawn lines of a cell in a JSON file: a list of linked subplots, each a list of lines.
//   {"format": "kestrel drawn lines", "version": 2,
//    "subplots": [[{"kind": "trend", "x0": 10.5, "y0": 101.2, "x1": 40, "y1": 108},
//                  {"kind": "price", "y": 99.5}], []]}
// On an axis of time points a trend line's ends are saved as the time of a datapoint and the
// share of a spacing past it ("t0": "2022-06-14T00:00:00.000000Z", "f0": 0.5 in place of
// "x0"), so the line loads onto any series holding those times, whatever history comes
// before them. Version 1 files (ends as indices only) still load.
#pragma once

#include "config/Settings.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrel {

class DrawnLinesFile {
public:
    using Lines = std::vector<std::vector<DrawnLine>>;

    // Through a temporary file that replaces `path` only when complete. Throws
    // std::runtime_error naming the path.
    static void save(const std::string& path, const Lines& subplots, const std::vector<TimePoint>* times);
    // Every line of the file, checked whole before anything is returned: at most
    // `subplots` linked subplots of at most `maxLines` lines, known kinds, finite numbers,
    // times found on the axis by `indexOf`. Throws std::runtime_error naming the path and
    // what is wrong.
    using IndexOf = std::function<std::optional<int>(TimePoint)>;
    static Lines load(const std::string& path, std::size_t subplots, std::size_t maxLines, const IndexOf& indexOf);
};

}  // namespace kestrel
