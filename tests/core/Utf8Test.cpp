/*
 * These tests feed fixed byte strings to Utf8::Decode and Utf8::Split and check both against the
 * expected code points and the expected per-character substrings. In the malformed cases, Decode
 * gives one 0xFFFD for each rejected byte, and Split leaves those bytes out entirely.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Utf8.h"

namespace
{
// Typed names and drawn texts are UTF-8: every well-formed character is one code point, and nothing malformed
// passes for a character.
struct Utf8Case
{
    // This is also the instance's test name, returned by the naming lambda, so it must be unique
    // and made only of letters and digits.
    const char* name;
    std::string text;
    // These are the expected Decode results, with one 0xFFFD per rejected byte: two bytes in
    // "Overlong" give two, and three in "Surrogate" give three.
    std::vector<char32_t> codes;
    // These are the expected Split results, only the well-formed sequences as their original
    // bytes, so a text made only of rejected bytes expects an empty list.
    std::vector<std::string> characters;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case>
{
};

TEST_P(Utf8Test, DecodesEachCharacterAndRefusesMalformedBytes)
{
    const Utf8Case& c = GetParam();
    // The vector starts empty, so any code point in it after Decode came from this text.
    std::vector<char32_t> codes;
    Utf8::Decode(c.text, codes);
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(Utf8::Split(c.text), c.characters);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Test,
    ::testing::Values(Utf8Case{"Ascii", "Wick 1", {'W', 'i', 'c', 'k', ' ', '1'}, {"W", "i", "c", "k", " ", "1"}},
                      Utf8Case{"Accents",
                               "Zo\xC3\xAB \xC3\x91\xC3\xBA",
                               {'Z', 'o', 0xEB, ' ', 0xD1, 0xFA},
                               {"Z", "o", "\xC3\xAB", " ", "\xC3\x91", "\xC3\xBA"}},
                      Utf8Case{"ThreeAndFourBytes",
                               "\xE2\x82\xAC\xF0\x9F\x95\xAF",
                               {0x20AC, 0x1F56F},
                               {"\xE2\x82\xAC", "\xF0\x9F\x95\xAF"}},
                      Utf8Case{"LoneContinuation",
                               "a\x80"
                               "b",
                               {'a', 0xFFFD, 'b'},
                               {"a", "b"}},
                      Utf8Case{"Overlong", "\xC0\xAF", {0xFFFD, 0xFFFD}, {}},
                      Utf8Case{"Truncated", "\xE2\x82", {0xFFFD, 0xFFFD}, {}},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}, {}},
                      Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}, {}},
                      Utf8Case{"BrokenThenWhole",
                               "\xC3"
                               "\xC3\xA9",
                               {0xFFFD, 0xE9},
                               {"\xC3\xA9"}}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });
} // namespace
