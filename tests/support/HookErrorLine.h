// Recognises the engine's trace line for an error raised inside a script hook: "<script> <function>: <message>",
// the script named with its kind prefix (as_, cs_, hs_, ss_, us_).
#pragma once

#include <regex>
#include <string>

inline bool IsHookErrorLine(const std::string& line)
{
    static const std::regex pattern(R"(^(as|cs|hs|ss|us)_\S+ \w+: )");
    return std::regex_search(line, pattern);
}
