/*
 * Decodes UTF-8 one sequence at a time. Next is the only decoder; Decode puts U+FFFD where it
 * fails, and Split keeps the bytes of each sequence it accepts. Every failure moves one byte on,
 * so both loops always progress.
 */
#include "core/Utf8.h"

namespace
{
constexpr char32_t kReplacement = 0xFFFD;

bool Continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}
} // namespace

bool Utf8::Next(const std::string& text, std::size_t& at, char32_t& code)
{
    // Reads text[at] unchecked, so at must be below the text's size.
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    char32_t least = 0;
    if (lead < 0x80)
    {
        code = lead;
        ++at;
        return true;
    }
    // A stray continuation byte (0x80 to 0xBF) or a lead of 0xF8 and above matches none of these
    // and fails below.
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    }
    else
    {
        ++at;
        return false;
    }
    if (at + length > text.size())
    {
        ++at;
        return false;
    }
    for (std::size_t i = 1; i < length; ++i)
    {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!Continuation(byte))
        {
            ++at;
            return false;
        }
        // For C3 A9 the lead leaves 0x03 and the byte adds 0x29: (0x03 << 6) | 0x29 = 0xE9,
        // U+00E9.
        code = (code << 6) | (byte & 0x3F);
    }
    // An overlong C0 80 decodes to 0, below least 0x80, and is refused; a lead of 0xF5 to 0xF7
    // decodes above 0x10FFFF.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    {
        ++at;
        return false;
    }
    at += length;
    return true;
}

void Utf8::Decode(const std::string& text, std::vector<char32_t>& codes)
{
    std::size_t at = 0;
    while (at < text.size())
    {
        char32_t code = 0;
        codes.push_back(Next(text, at, code) ? code : kReplacement);
    }
}

std::vector<std::string> Utf8::Split(const std::string& text)
{
    std::vector<std::string> characters;
    std::size_t at = 0;
    while (at < text.size())
    {
        const std::size_t from = at;
        char32_t code = 0;
        if (Next(text, at, code))
            characters.push_back(text.substr(from, at - from));
    }
    return characters;
}
