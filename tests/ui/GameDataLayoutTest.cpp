#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <rapidjson/document.h>

#include "graphics/CameraSystem.h"
#include "support/DataJson.h"

namespace
{
float LocationY(const rapidjson::Document& scene, const std::string& entityFile, const std::string& name)
{
    for (const auto& entry : scene["scene"]["container"].GetArray())
    {
        const bool byFile = entry.HasMember("entityFile") && entry["entityFile"].GetString() == entityFile;
        const bool byName = entry.HasMember("entity") && entry["entity"].HasMember("name") &&
                            entry["entity"]["name"].GetString() == name;
        if ((byFile || byName) && entry.HasMember("location"))
            return entry["location"][1].GetFloat();
    }
    ADD_FAILURE() << "no " << entityFile << name << " with a location in the tutorial";
    return 0.0f;
}

// The practice dummy stands whole in view when the tutorial opens, with the camera on Wick: its top used to be
// cut off by the top of the screen.
TEST(GameDataLayoutTest, TheDummyStandsWholeInViewAtTheStart)
{
    const rapidjson::Document scene = ReadDataJson("scn_Tutorial.json");
    ASSERT_FALSE(scene.HasParseError());
    const rapidjson::Document dummy = ReadDataJson("ent_dummy.json");
    ASSERT_FALSE(dummy.HasParseError());
    const float halfHeight = dummy["entity"]["components"]["transform"]["scale"][1].GetFloat() / 2.0f;
    const float wick = LocationY(scene, "Player", "Player");
    const float top = LocationY(scene, "dummy", "dummy") + halfHeight;
    // The camera's zoom is half the height it shows.
    EXPECT_LT(top, wick + CameraSystem::DefaultZoom);
}

void CollectTexts(const rapidjson::Value& node, std::string& texts)
{
    if (node.IsObject())
    {
        for (const auto& member : node.GetObject())
        {
            if (std::string(member.name.GetString()) == "text" && member.value.IsString())
                texts += member.value.GetString();
            CollectTexts(member.value, texts);
        }
    }
    else if (node.IsArray())
    {
        for (const auto& item : node.GetArray())
            CollectTexts(item, texts);
    }
}

// Every font the game ships (a licence beside each in Data/fonts) is named in the Credits; Linux Libertine's
// licence asks for it.
TEST(GameDataLayoutTest, TheCreditsNameEveryFontTheGameShips)
{
    const rapidjson::Document credits = ReadDataJson("scn_Credits.json");
    ASSERT_FALSE(credits.HasParseError());
    std::string texts;
    CollectTexts(credits, texts);
    std::string squeezed;
    for (char c : texts)
    {
        if (c != ' ')
            squeezed += c;
    }
    int fonts = 0;
    const std::string suffix = "-LICENSE.txt";
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(QUARRELWICK_SOURCE_DIR) / "Data" / "fonts"))
    {
        const std::string file = entry.path().filename().string();
        if (file.size() <= suffix.size() || file.substr(file.size() - suffix.size()) != suffix)
            continue;
        ++fonts;
        const std::string family = file.substr(0, file.size() - suffix.size());
        EXPECT_NE(squeezed.find(family), std::string::npos) << family << " is not in the Credits: " << texts;
    }
    EXPECT_EQ(fonts, 3);
}
} // namespace
