// UTF-8 as the library takes it: every text it draws is checked once where it comes in,
// and decoded where it is shaped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// A character and the offset of its first byte in the text it was decoded from.
struct DecodedCharacter {
    char32_t codepoint;
    std::uint32_t byteOffset;
};

// The offset of the first byte that does not begin or continue a well-formed sequence
// (overlong forms, surrogates and values past U+10FFFF included), or nullopt.
std::optional<std::size_t> utils_invalidUtf8At(std::string_view text);
// Throws std::invalid_argument("Text is not valid UTF-8 at byte N") for text that is not.
void utils_checkUtf8(std::string_view text);
// The characters of `text` into `characters` (its storage kept for the next text); a
// malformed byte becomes U+FFFD.
void utils_decodeUtf8(std::string_view text, std::vector<DecodedCharacter>& characters);

}  // namespace kestrel
