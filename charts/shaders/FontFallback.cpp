/*
 * Asks Fontconfig which system font file has a character, and remembers for the whole process both
 * the answers and the characters already reported missing. One mutex guards the two tables and is
 * held during the lookup itself, so threads asking at once wait for each other.
 */
#include "charts/shaders/FontFallback.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace kestrel {

namespace {

std::mutex& fallbackMutex() {
    static std::mutex mutex;
    return mutex;
}

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;
using FontSet = std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)>;
using CharSet = std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)>;

// A property the font does not state leaves its default in place, so such a font counts as a plain
// outline font. Colour fonts and bitmap-only fonts are turned down.
bool drawsInTextColour(FcPattern* font) {
    FcBool colour = FcFalse;
    FcBool outline = FcTrue;
    FcPatternGetBool(font, FC_COLOR, 0, &colour);
    FcPatternGetBool(font, FC_OUTLINE, 0, &outline);
    return colour == FcFalse && outline == FcTrue;
}

std::optional<FontFile> lookUp(char32_t codepoint) {
    const Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif")), &FcPatternDestroy);
    const CharSet wanted(FcCharSetCreate(), &FcCharSetDestroy);
    if (!pattern || !wanted) {
        return std::nullopt;
    }
    // The character has to be in the pattern before the sort, which ranks fonts by it but does not
    // exclude those without it; hence the test in the loop.
    FcCharSetAddChar(wanted.get(), codepoint);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const FontSet fonts(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result), &FcFontSetDestroy);
    if (!fonts) {
        return std::nullopt;
    }
    // Fonts come best match first, so the first one that passes is the answer.
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcCharSet* has = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        // `has` and `file` point into the font's pattern, which the set keeps alive, so they are
        // not freed here.
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, codepoint) ||
            !drawsInTextColour(font) || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) {
            continue;
        }
        // Picks the face within a collection file; it stays 0 when the pattern gives none.
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        return FontFile{reinterpret_cast<const char*>(file), index};
    }
    return std::nullopt;
}

}  // namespace

std::optional<FontFile> FontFallback::fileFor(char32_t codepoint) {
    static std::unordered_map<char32_t, std::optional<FontFile>> answers;
    const std::lock_guard lock(fallbackMutex());
    auto it = answers.find(codepoint);
    if (it == answers.end()) {
        // Failed lookups are remembered too, so a font installed later is not noticed until the
        // process restarts.
        it = answers.emplace(codepoint, lookUp(codepoint)).first;
    }
    return it->second;
}

bool FontFallback::firstTimeMissing(char32_t codepoint) {
    static std::unordered_set<char32_t> reported;
    const std::lock_guard lock(fallbackMutex());
    // insert() reports true only when the character was not yet in the set, so one caller per
    // process gets true for it.
    return reported.insert(codepoint).second;
}

}  // namespace kestrel
