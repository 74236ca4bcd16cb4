// Drawn lines of a cell in a JSON file: a list of linked subplots, each a list of lines.
//   {"format": "kestrel drawn lines", "version": 1,
//    "subplots": [[{"kind": "trend", "x0": 10.5, "y0": 101.2, "x1": 40, "y1": 108},
//                  {"kind": "price", "y": 99.5}], []]}
#pragma once

#include "config/Settings.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kestrel {

class DrawnLinesFile {
public:
    using Lines = std::vector<std::vector<DrawnLine>>;

    // Through a temporary file that replaces `path` only when complete. Throws
    // std::runtime_error naming the path.
    static void save(const std::string& path, const Lines& subplots);
    // Every line of the file, checked whole before anything is returned: at most
    // `subplots` linked subplots of at most `maxLines` lines, known kinds, finite numbers.
    // Throws std::runtime_error naming the path and what is wrong.
    static Lines load(const std::string& path, std::size_t subplots, std::size_t maxLines);
};

}  // namespace kestrel
