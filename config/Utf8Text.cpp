/*
 * Decodes UTF-8 strictly, with one decoder behind two policies. Validation stops at the first
 * malformed byte and reports its offset, which the checking variant turns into an exception. Full
 * decoding never fails: it substitutes U+FFFD and carries on, keeping each character's byte
 * offset.
 */
#include "config/Utf8Text.h"

#include "config/FixedMessages.h"

#include <stdexcept>

namespace kestrel {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The character starting at `at` and its length in bytes; length 0 for a malformed start.
std::pair<char32_t, std::size_t> decodeAt(std::string_view text, std::size_t at) {
    // Plain char may be signed, so without the cast bytes from 0x80 up could compare as negative.
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07u, least = 0x10000;
    } else {
        return {kReplacement, 0};
    }
    // Must precede the loop, which reads up to length - 1 bytes past the lead.
    if (at + length > text.size()) {
        return {kReplacement, 0};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) {
            return {kReplacement, 0};
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (byte(at + i) & 0x3Fu);
    }
    // Rejects overlong forms such as E0 80 80, whose value 0 is below 0x800, and surrogates.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return {kReplacement, 0};
    }
    return {value, length};
}

}  // namespace

std::optional<std::size_t> utils_invalidUtf8At(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = decodeAt(text, at).second;
        if (length == 0) {
            return at;
        }
        at += length;
    }
    return std::nullopt;
}

void utils_checkUtf8(std::string_view text) {
    if (const std::optional<std::size_t> at = utils_invalidUtf8At(text)) {
        throw std::invalid_argument(fixed_messages::invalidUtf8(*at));
    }
}

void utils_decodeUtf8(std::string_view text, std::vector<DecodedCharacter>& characters) {
    characters.clear();
    // Every step consumes at least one byte, so the byte count bounds the entries.
    characters.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto [codepoint, length] = decodeAt(text, at);
        characters.push_back({codepoint, static_cast<std::uint32_t>(at)});
        // Skipping a single byte after an error resynchronises quickly: E2 82 41 gives U+FFFD at 0
        // and 1, then 'A' at 2.
        at += length == 0 ? 1 : length;
    }
}

}  // namespace kestrel
