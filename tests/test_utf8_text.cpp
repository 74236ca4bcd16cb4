// UTF-8 as text comes in: well-formed sequences pass, the first malformed byte is named.
#include "config/Utf8Text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace kestrel;

namespace {

// `invalidAt` is the offset the check must name. With `nullopt` the text is well-formed and must
// pass without a throw.
struct Utf8Case {
    const char* name;
    std::string text;
    std::optional<std::size_t> invalidAt;
};

// GoogleTest prints a failing parameter through this operator, so a failure shows the case's name
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Utf8Case& c) { return out << c.name; }

class Utf8Check : public ::testing::TestWithParam<Utf8Case> {};

// Checks the two functions against each other's answer: the offset one returns must be the offset
// the other puts in its message.
TEST_P(Utf8Check, NamesTheFirstMalformedByte) {
    const Utf8Case& c = GetParam();
    EXPECT_EQ(utils_invalidUtf8At(c.text), c.invalidAt);
    if (c.invalidAt) {
        try {
            utils_checkUtf8(c.text);
            FAIL() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "Text is not valid UTF-8 at byte " + std::to_string(*c.invalidAt));
        }
    } else {
        EXPECT_NO_THROW(utils_checkUtf8(c.text));
    }
}

// The offset is where the bad sequence starts, not where it breaks off: "Prix " fills bytes 0 to
// 4, so the cut sequence after it is named at 5. The text with a NUL gives its length, 3, because
// a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Text, Utf8Check,
    ::testing::Values(Utf8Case{"empty", "", std::nullopt}, Utf8Case{"ascii_and_nul", std::string("a\0b", 3), std::nullopt},
                      Utf8Case{"every_length", "\x7f\xc3\xbc\xe2\x82\xac\xf0\x9f\x9a\x80", std::nullopt},
                      Utf8Case{"last_character", "\xf4\x8f\xbf\xbf", std::nullopt},
                      Utf8Case{"cut_short", "Prix \xe2\x82", 5}, Utf8Case{"cut_before_ascii", "\xe2\x82z", 0},
                      Utf8Case{"lone_continuation", "ab\x80", 2}, Utf8Case{"overlong_slash", "\xc0\xaf", 0},
                      Utf8Case{"overlong_three", "\xe0\x80\xaf", 0}, Utf8Case{"overlong_four", "\xf0\x82\x82\xac", 0},
                      Utf8Case{"surrogate", "x\xed\xa0\x80", 1}, Utf8Case{"past_u10ffff", "\xf4\x90\x80\x80", 0},
                      Utf8Case{"never_a_lead", "ok\xff", 2}, Utf8Case{"five_bytes", "\xf8\x88\x80\x80\x80", 0},
                      Utf8Case{"second_of_two", "\xc3\xa9\xc3", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Decode, CharactersWithTheirOffsetsAndMalformedBytesReplaced) {
    // The old entry must be gone afterwards, which the size check below would show.
    std::vector<DecodedCharacter> decoded{{U'z', 99}};  // what a text before left
    utils_decodeUtf8("a\xc3\xbc\xe2\x82\xac\xf0\x9f\x9a\x80\xff!", decoded);
    // Offsets count bytes: lengths of 1, 2, 3 and 4 put the next characters at 1, 3, 6 and 10. The
    // malformed byte becomes one U+FFFD and takes one byte, so '!' stands at 11.
    const std::vector<std::pair<char32_t, std::uint32_t>> expected{
        {U'a', 0}, {U'\u00fc', 1}, {U'\u20ac', 3}, {U'\U0001F680', 6}, {0xFFFD, 10}, {U'!', 11}};
    ASSERT_EQ(decoded.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(decoded[i].codepoint, expected[i].first) << i;
        EXPECT_EQ(decoded[i].byteOffset, expected[i].second) << i;
    }
}

}  // namespace
