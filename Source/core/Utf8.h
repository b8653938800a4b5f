// UTF-8 text as code points: names the player types are UTF-8, and fonts draw them character by character.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class Utf8
{
public:
    // The code point that starts at byte at, which moves past it. A malformed or overlong sequence, a surrogate
    // or a code above U+10FFFF gives false, with at moved past its first byte only.
    static bool Next(const std::string& text, std::size_t& at, char32_t& code);
    // Appends the text's code points; each malformed byte becomes U+FFFD, which no font here draws.
    static void Decode(const std::string& text, std::vector<char32_t>& codes);
    // The text's characters, each in its own bytes; malformed bytes are left out.
    static std::vector<std::string> Split(const std::string& text);
};
