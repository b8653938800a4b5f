#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "graphics/CameraSystem.h"
#include "graphics/Font.h"
#include "support/DataJson.h"
#include "support/TempWorkspace.h"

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

// Calls visit for every object in a JSON tree, the root included.
void ForEachObject(const rapidjson::Value& root, const std::function<void(const rapidjson::Value&)>& visit)
{
    if (root.IsObject())
    {
        visit(root);
        for (const auto& member : root.GetObject())
            ForEachObject(member.value, visit);
    }
    else if (root.IsArray())
    {
        for (const auto& item : root.GetArray())
            ForEachObject(item, visit);
    }
}

// Every font the game ships (a licence beside each in Data/fonts) is named in the Credits; Linux Libertine's
// licence asks for it.
TEST(GameDataLayoutTest, TheCreditsNameEveryFontTheGameShips)
{
    const rapidjson::Document credits = ReadDataJson("scn_Credits.json");
    ASSERT_FALSE(credits.HasParseError());
    std::string texts;
    ForEachObject(credits,
                  [&texts](const rapidjson::Value& node)
                  {
                      if (node.HasMember("text") && node["text"].IsString())
                          texts += node["text"].GetString();
                  });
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
    ForEachObject(board,
                  [&](const rapidjson::Value& node)
                  {
                      if (!node.HasMember("text") || !node["text"].IsString())
                          return;
                      const std::string text = node["text"].GetString();
                      for (int rank = 1; rank <= 10; ++rank)
                      {
                          if (text != std::to_string(rank) + ".")
                              continue;
                          ++ranks;
                          EXPECT_EQ(node["font"].GetString(), rowFont) << text;
                          EXPECT_EQ(node["posOffset"][1].GetFloat(), 120.0f - 30.0f * static_cast<float>(rank - 1))
                              << text;
                      }
                  });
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

// A label's font as the asset catalogue gives it, its glyphs loaded.
std::unique_ptr<Font> CatalogueFont(const std::string& name)
{
    const rapidjson::Document catalogue = ReadDataJson("AssetLibrary.json");
    const auto& entry = catalogue["fonts"][name.c_str()];
    auto font = std::make_unique<Font>();
    // Fonts load from inside ./Data/ only: a folder of this call's own, the game's Data/ linked into it.
    TempWorkspace workspace;
    std::filesystem::create_directory_symlink(std::filesystem::path(QUARRELWICK_SOURCE_DIR) / "Data",
                                              workspace.Root() / "Data");
    font->path = entry["path"].GetString();
    if (entry.HasMember("figures"))
        font->figures = entry["figures"].GetString();
    font->size = entry["size"].GetInt();
    font->LoadGlyphs();
    return font;
}

// The baseline of a one-line text that a Middle-anchored text draws at y: half its tallest glyph below y.
float Baseline(Font& font, const std::string& text, float size, float y)
{
    float rows = 0.0f;
    for (char c : text)
        rows = std::max(rows, static_cast<float>(font.GetGlyph(c).rows));
    return y - size / static_cast<float>(font.size) * rows / 2.0f;
}

// The height of the middle of a one-line label's ink, as a Middle-anchored text draws it at y.
float InkMiddle(Font& font, const std::string& text, float size, float y)
{
    const float k = size / static_cast<float>(font.size);
    const float baseline = Baseline(font, text, size, y);
    float top = -1e9f;
    float bottom = 1e9f;
    for (char c : text)
    {
        const Glyph glyph = font.GetGlyph(c);
        if (glyph.rows == 0)
            continue;
        top = std::max(top, baseline + k * static_cast<float>(glyph.bearingY));
        bottom = std::min(bottom, baseline + k * static_cast<float>(glyph.bearingY - glyph.rows));
    }
    return (top + bottom) / 2.0f;
}

// Where a label's capitals stand between their baseline and their top, as a Middle-anchored text draws it at y:
// a tall letter with a tail (the "Q" of "Quit") lowers the baseline of the whole line.
float CapitalsMiddle(Font& font, const std::string& text, float size, float y)
{
    const float k = size / static_cast<float>(font.size);
    return Baseline(font, text, size, y) + k * static_cast<float>(font.GetGlyph('H').bearingY) / 2.0f;
}

using Measure = float (*)(Font&, const std::string&, float, float);

// For every button label of a data file that wants checking: how far the label's middle, by the measure,
// stands from its button's middle. Gives the number of labels checked.
int CheckLabels(const std::string& file, const std::function<bool(const std::string&)>& wanted, Measure measure)
{
    const rapidjson::Document data = ReadDataJson(file);
    EXPECT_FALSE(data.HasParseError()) << file;
    int labels = 0;
    ForEachObject(data,
                  [&](const rapidjson::Value& node)
                  {
                      if (!node.HasMember("uiButton"))
                          return;
                      const auto& button = node["uiButton"];
                      for (const auto& child : button["children"].GetArray())
                      {
                          if (!child.HasMember("uiText"))
                              continue;
                          const auto& label = child["uiText"];
                          const std::string text = label["text"].GetString();
                          if (!wanted(text))
                              continue;
                          ++labels;
                          const std::unique_ptr<Font> font = CatalogueFont(label["font"].GetString());
                          const float middle = measure(*font, text, static_cast<float>(label["size"].GetInt()),
                                                       label["posOffset"][1].GetFloat());
                          EXPECT_NEAR(middle, button["posOffset"][1].GetFloat(), 1.0f) << file << ": " << text;
                      }
                  });
    return labels;
}

// The "-" and "+" of the volume rows sit in the middle of their buttons (the "-" stood at the button's top).
TEST(GameDataLayoutTest, TheVolumeSignsSitInTheMiddleOfTheirButtons)
{
    const int signs = CheckLabels(
        "scn_Options.json", [](const std::string& text) { return text == "-" || text == "+"; }, InkMiddle);
    EXPECT_EQ(signs, 6);
}

// Every worded button label of the menus, scenes and archetypes alike, has its capitals in the middle of its
// button, within a unit ("Quit" stood more than two lower, its Q's tail on the button's edge).
TEST(GameDataLayoutTest, TheButtonLabelsSitInTheMiddleOfTheirButtons)
{
    int labels = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(QUARRELWICK_SOURCE_DIR) / "Data"))
    {
        const std::string file = entry.path().filename().string();
        if (file.rfind("scn_", 0) == 0 || file.rfind("ent_", 0) == 0)
            labels += CheckLabels(
                file, [](const std::string& text) { return text.size() > 1; }, CapitalsMiddle);
    }
    EXPECT_GE(labels, 20);
}
} // namespace
