// The system's fonts, asked through fontconfig for a character the compiled-in fonts lack.
// One answer per character for the whole process: every atlas falls back alike.
#pragma once

#include <optional>
#include <string>

namespace kestrel {

struct FontFile {
    std::string path;
    int faceIndex = 0;  // of a collection (.ttc)

    bool operator==(const FontFile& other) const { return path == other.path && faceIndex == other.faceIndex; }
};

class FontFallback {
public:
    // A scalable font without colour glyphs (drawn in the text's colour like any other) that
    // has `codepoint`, sans-serif first; nullopt when no installed font has it.
    static std::optional<FontFile> fileFor(char32_t codepoint);
    // True the first time it is asked about `codepoint`: a character no font has is reported once.
    static bool firstTimeMissing(char32_t codepoint);
};

}  // namespace kestrel
