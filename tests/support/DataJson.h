// A file of the game's own Data folder, parsed: for tests that check how the game's data is laid out.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <rapidjson/document.h>

inline rapidjson::Document ReadDataJson(const std::string& name)
{
    std::ifstream file(std::filesystem::path(QUARRELWICK_SOURCE_DIR) / "Data" / name);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    rapidjson::Document document;
    document.Parse(text.c_str());
    return document;
}
