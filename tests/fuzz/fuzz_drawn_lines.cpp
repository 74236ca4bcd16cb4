// Any bytes given to the drawn lines file's reader either come back as contents within the
// limits asked, or as a std::invalid_argument; never a crash, a leak or a hang.
#include "plotter/DrawnLinesFile.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The checks below repeat these three numbers, so change them together. A broken rule aborts,
    // which the fuzzer reports as a crash with its input.
    DrawnLinesFile::Limits limits;
    limits.subplots = 3;
    limits.maxLines = 1000;
    limits.datapoints = 100;
    // Daily datapoints from 2022-01-01.
    limits.indexOf = [](TimePoint t) -> std::optional<int> {
        // Holds hours, despite its name: hour 455832 is 18993 * 24 and gives index 0, and 455856
        // gives 1. An hour that does not start a day has no datapoint, nor has a day outside index
        // 0 to 99.
        const auto days = std::chrono::duration_cast<std::chrono::hours>(t.time_since_epoch()).count();
        const long long index = days / 24 - 18'993;
        if (days % 24 != 0 || index < 0 || index >= 100) {
            return std::nullopt;
        }
        return static_cast<int>(index);
    };
    try {
        // Built from pointer and length, so NUL bytes in the input reach the parser.
        const DrawnLinesFile::Contents contents =
            DrawnLinesFile::parse(std::string(reinterpret_cast<const char*>(data), size), limits);
        if (contents.size() > limits.subplots) {
            std::abort();
        }
        for (const SavedSubplot& subplot : contents) {
            if (subplot.lines.size() > limits.maxLines) {
                std::abort();
            }
            for (const AnnotationGroup& group : subplot.annotations) {
                for (const AnnotationEntry& entry : group.entries) {
                    if (entry.index < 0 || entry.index >= 100) {
                        std::abort();
                    }
                }
            }
            for (const VerticalMark& mark : subplot.marks) {
                // A mark may start and end on the same datapoint. Since from is at least 0 and to
                // is not below it, to needs no lower check of its own.
                if (mark.from < 0 || mark.to < mark.from || mark.to >= 100) {
                    std::abort();
                }
            }
        }
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
