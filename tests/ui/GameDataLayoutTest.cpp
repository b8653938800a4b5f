#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

// The rank numbers of the High Scores screen sit on their rows' line: in the rows' own font (the score rows are
// built from ent_ScoreMessage.json) at the rows' heights, 30 units apart from 120 down. In the plain menu font
// they stood a few pixels higher than the outlined rows beside them.
TEST(GameDataLayoutTest, TheHighScoreRanksSitOnTheirRows)
{
    const rapidjson::Document board = ReadDataJson("scn_HighScores.json");
    ASSERT_FALSE(board.HasParseError());
    const rapidjson::Document row = ReadDataJson("ent_ScoreMessage.json");
    ASSERT_FALSE(row.HasParseError());
    const std::string rowFont = row["entity"]["components"]["uiText"]["font"].GetString();
    int ranks = 0;
    std::vector<const rapidjson::Value*> pending{&board};
    while (!pending.empty())
    {
        const rapidjson::Value& node = *pending.back();
        pending.pop_back();
        if (node.IsArray())
        {
            for (const auto& item : node.GetArray())
                pending.push_back(&item);
            continue;
        }
        if (!node.IsObject())
            continue;
        for (const auto& member : node.GetObject())
            pending.push_back(&member.value);
        if (!node.HasMember("text") || !node["text"].IsString())
            continue;
        const std::string text = node["text"].GetString();
        for (int rank = 1; rank <= 10; ++rank)
        {
            if (text != std::to_string(rank) + ".")
                continue;
            ++ranks;
            EXPECT_EQ(node["font"].GetString(), rowFont) << text;
            EXPECT_EQ(node["posOffset"][1].GetFloat(), 120.0f - 30.0f * static_cast<float>(rank - 1)) << text;
        }
    }
    EXPECT_EQ(ranks, 10);
}

// The breakdown's Continue button stands in the middle, under the centred final score (it stood 150 units right).
TEST(GameDataLayoutTest, TheBreakdownsContinueIsCentred)
{
    const rapidjson::Document breakdown = ReadDataJson("scn_ScoreBreakdown.json");
    ASSERT_FALSE(breakdown.HasParseError());
    int found = 0;
    for (const auto& entry : breakdown["scene"]["container"].GetArray())
    {
        if (!entry.HasMember("entity") || std::string(entry["entity"]["name"].GetString()) != "BreakdownContinue")
            continue;
        ++found;
        EXPECT_EQ(entry["entity"]["components"]["transform"]["position"][0].GetFloat(), 0.0f);
    }
    EXPECT_EQ(found, 1);
}
} // namespace
