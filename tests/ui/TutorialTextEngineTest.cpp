/*
 * Runs the tutorial script's lines through the engine's dialogue wrapping with the game's own
 * dialogue settings, and checks how the text is cut into pages. SetUp starts the engine with the
 * settings file in the workspace. It finds the dialogue system and the Lua state, and registers a
 * Lua `record` function that appends each string it gets to `lines`. Lines() runs the tutorial
 * script with chosen key and walking names and collects what it records. Chunks() turns one text
 * into pages by calling WrapText on a queue that holds only that text. Lines() must therefore run
 * before Chunks() has anything to wrap.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "gameplay/BehaviorSystem.h"
#include "graphics/Font.h"
#include "scripting/LuaState.h"
#include "scripting/LuaTable.h"
#include "support/DataJson.h"
#include "support/GameScriptsFixture.h"
#include "support/LuaChunk.h"
#include "ui/DialogueSystem.h"

namespace
{
// Everything Tallow says in the tutorial, cut by the dialogue box with the game's settings: with any binding names, no
// chunk and no line of a chunk begins with a space or punctuation, no chunk holds more than two lines, and no "/c" is
// left to be shown.
class TutorialTextEngineTest : public GameScriptsFixture
{
protected:
    void SetUp() override
    {
        GameScriptsFixture::SetUp();
        // The settings are copied before StartEngine so the engine finds them in the workspace
        // when it starts; copied later, the running dialogue system would not see them.
        std::filesystem::copy_file(std::filesystem::path(QUARRELWICK_SOURCE_DIR) / "Data" / "sys_DialogueSystem.json",
                                   workspace->Root() / "Data" / "sys_DialogueSystem.json");
        StartEngine();
        ASSERT_TRUE(engine->IsRunning());
        // InstanceIfCreated is checked against null so a dialogue system that was never created
        // stops the test here rather than crashing later in Chunks().
        dialogue = DialogueSystem::InstanceIfCreated();
        ASSERT_NE(dialogue, nullptr);
        lua = BehaviorSystem::InstanceIfCreated()->GetLuaState()->GetState();
        // The lambda captures the fixture, so every `record(text)` call from Lua lands in this
        // fixture's `lines`; Lines() clears it before each run so runs do not mix.
        LuaTable::Globals(lua).Function("record", [this](std::string text) { lines.push_back(std::move(text)); });
    }

    // The tutorial's lines with these names for the bound keys and the walking keys.
    std::vector<std::string> Lines(const std::string& key, const std::string& move)
    {
        lines.clear();
        // Both names are pasted inside single quotes in the Lua source, so a name holding a single
        // quote or a backslash would change the chunk; none of the names the tests pass holds
        // either.
        const LuaResult result =
            RunChunk(lua, "local tutorial = dofile('./Data/script/qw_tutorial.lua') "
                          "for _, line in ipairs(tutorial.lines(function() return '" +
                              key + "' end, function() return '" + move + "' end)) do record(line) end");
        // EXPECT rather than ASSERT lets a failing script still return whatever was recorded, so
        // the caller's size check reports the short result as well as the Lua message.
        EXPECT_TRUE(result) << result.message;
        return lines;
    }

    std::vector<std::string> Chunks(const std::string& text)
    {
        // The queue is replaced by the one text so that, after WrapText rewrites the queue into
        // pages, everything returned belongs to this text alone.
        dialogue->queue = {text};
        dialogue->WrapText();
        return dialogue->queue;
    }

    static bool BadStart(const std::string& line)
    {
        // An empty line is never a bad start; otherwise the first character is looked up among
        // space, period, comma, semicolon, colon, exclamation and question mark, so ", then" is
        // bad and "Then" is not.
        return !line.empty() && std::string(" .,;:!?").find(line.front()) != std::string::npos;
    }

    DialogueSystem* dialogue = nullptr;
    lua_State* lua = nullptr;
    std::vector<std::string> lines;
};

TEST_F(TutorialTextEngineTest, NoChunkBeginsWithASpaceOrPunctuationWhateverTheKeysAreCalled)
{
    const std::vector<std::string> keys = {"Left Shift", "Right Click", "Left Click", "Space",        "Q",
                                           "A",          "LB",          "Triangle",   "Keypad Enter", "Middle Click",
                                           "(none)",     "Right Shift"};
    // Each string literal in the braced list is copied into a std::string, which is what Lines()
    // takes.
    for (const std::string move : {"WASD", "the left stick"})
    {
        for (const std::string& key : keys)
        {
            const std::vector<std::string> texts = Lines(key, move);
            // Seven lines: the greeting, the five steps and the farewell, as the message says.
            ASSERT_EQ(texts.size(), 7u) << "greeting, five steps, farewell";
            for (const std::string& text : texts)
            {
                for (const std::string& chunk : Chunks(text))
                {
                    SCOPED_TRACE("key \"" + key + "\", chunk \"" + chunk + "\"");
                    EXPECT_EQ(chunk.find("/c"), std::string::npos);
                    int lineCount = 0;
                    std::size_t begin = 0;
                    // The loop runs while begin is at most the size, so text after the last
                    // newline is read too. For "ab\ncd" it yields "ab" (end 2), then "cd" (end 5),
                    // then begin 6 stops it. A trailing newline or an empty chunk yields one empty
                    // line, which BadStart accepts and the count skips.
                    while (begin <= chunk.size())
                    {
                        std::size_t end = chunk.find('\n', begin);
                        if (end == std::string::npos)
                            end = chunk.size();
                        const std::string line = chunk.substr(begin, end - begin);
                        EXPECT_FALSE(BadStart(line)) << "a line begins \"" << line << "\"";
                        if (!line.empty())
                            ++lineCount;
                        begin = end + 1;
                    }
                    // Only non-empty lines count, so a page ending in a newline can still hold two
                    // lines of text.
                    EXPECT_LE(lineCount, 2);
                }
            }
        }
    }
}

TEST_F(TutorialTextEngineTest, TheStepsNameTheKeysTheyTeach)
{
    // Step 1 teaches walking and must name the walking keys; steps 2 to 5 must name the bound key.
    const std::vector<std::string> texts = Lines("Keypad Enter", "WASD");
    ASSERT_EQ(texts.size(), 7u);
    for (std::size_t step = 1; step <= 5; ++step)
    {
        std::string shown;
        for (const std::string& chunk : Chunks(texts[step]))
            shown += chunk;
        // Newlines become spaces so a two-word name broken across the lines of a page, such as
        // "Keypad" and "Enter", still matches.
        for (char& c : shown)
        {
            if (c == '\n')
                c = ' ';
        }
        const std::string name = step == 1 ? "WASD" : "Keypad Enter";
        EXPECT_NE(shown.find(name), std::string::npos) << shown;
    }
}

// Splits a page on newlines the same way as the loop in the first test, including one empty piece
// after a trailing newline.
std::vector<std::string> LinesOf(const std::string& chunk)
{
    std::vector<std::string> found;
    std::size_t begin = 0;
    while (begin <= chunk.size())
    {
        std::size_t end = chunk.find('\n', begin);
        if (end == std::string::npos)
            end = chunk.size();
        found.push_back(chunk.substr(begin, end - begin));
        begin = end + 1;
    }
    return found;
}

// The page a step leaves up while it waits for the player names the key to press, whole on one line, and a
// counted step shows its count there; every line of every page fits in the box, measured in the box's font.
TEST_F(TutorialTextEngineTest, ThePageThatStaysNamesTheKeyWholeAndEveryLineFitsTheBox)
{
    // Fonts load from inside ./Data/ only.
    const std::filesystem::path fonts = workspace->Root() / "Data" / "fonts";
    std::filesystem::create_directories(fonts);
    for (const char* file : {"GoudyBookletter1911.otf", "LinLibertine_R.otf"})
    {
        // create_symlink fails if the link already exists, so each font is linked only when it is
        // missing from the workspace.
        if (!std::filesystem::exists(fonts / file))
            std::filesystem::create_symlink(std::filesystem::path(QUARRELWICK_SOURCE_DIR) / "Data" / "fonts" / file,
                                            fonts / file);
    }
    Font font;
    font.path = "Data/fonts/GoudyBookletter1911.otf";
    font.figures = "Data/fonts/LinLibertine_R.otf";
    // Glyph advances are measured at size 64 and scaled in `width`; an advance of 32 at size 64
    // with a text size of 32 gives 16 units.
    font.size = 64;
    font.LoadGlyphs();
    // A zero advance for 'W' would mean the glyphs did not load and every width would read as
    // zero, so the test stops here.
    ASSERT_GT(font.GetGlyph('W').advance, 0u);

    const rapidjson::Document settings = ReadDataJson("sys_DialogueSystem.json");
    const rapidjson::Document box = ReadDataJson("ent_DialogueBox.json");
    const auto& dialogue = settings["dialogueSystem"];
    const float textSize = static_cast<float>(dialogue["textSize"].GetInt());
    const float textLeft = dialogue["middleBottomText"][0].GetFloat();
    // The box's gilt frame takes ten units of its width on the right.
    const float boxRight = dialogue["middleBottom"][0].GetFloat() +
                           box["entity"]["components"]["transform"]["scale"][0].GetFloat() / 2.0f - 10.0f;
    auto width = [&](const std::string& line)
    {
        float pixels = 0.0f;
        for (char c : line)
            pixels += static_cast<float>(font.GetGlyph(c).advance);
        return pixels * textSize / static_cast<float>(font.size);
    };

    const std::vector<std::string> keys = {"Left Shift", "Right Click",  "Left Click",   "Space",       "Q",
                                           "LB",         "Keypad Enter", "Middle Click", "Right Shift", "Left Ctrl"};
    // Step 1 must end with "(0 of 10)" and step 2 with "(0 of 3)"; steps 3 to 5 have no count to
    // check.
    const std::vector<std::string> counts = {"(0 of 10)", "(0 of 3)", "", "", ""};
    for (const std::string move : {"WASD", "the left stick"})
    {
        for (const std::string& key : keys)
        {
            const std::vector<std::string> texts = Lines(key, move);
            ASSERT_EQ(texts.size(), 7u);
            for (std::size_t step = 1; step <= 5; ++step)
            {
                const std::vector<std::string> chunks = Chunks(texts[step]);
                ASSERT_FALSE(chunks.empty());
                // The last page is the one left up while the step waits, so it alone must carry
                // the key name and the count.
                const std::string& stays = chunks.back();
                SCOPED_TRACE("key \"" + key + "\", the page that stays \"" + stays + "\"");
                EXPECT_NE(stays.find(step == 1 ? move : key), std::string::npos);
                const std::string& count = counts[step - 1];
                if (!count.empty())
                {
                    // This check guards the substr below: with a page shorter than the count, size
                    // minus count would wrap around and substr would throw.
                    ASSERT_GE(stays.size(), count.size());
                    EXPECT_EQ(stays.substr(stays.size() - count.size()), count);
                }
            }
            for (const std::string& text : texts)
            {
                for (const std::string& chunk : Chunks(text))
                {
                    for (const std::string& line : LinesOf(chunk))
                        EXPECT_LE(textLeft + width(line), boxRight) << "\"" << line << "\" with key " << key;
                }
            }
        }
    }
}

// Lines as wide as the box: the greeting's first sentence is one page, not two with "this courtyard." alone.
TEST_F(TutorialTextEngineTest, TheGreetingsFirstSentenceIsOnePage)
{
    const std::vector<std::string> texts = Lines("Left Shift", "WASD");
    ASSERT_EQ(texts.size(), 7u);
    const std::vector<std::string> chunks = Chunks(texts[0]);
    ASSERT_FALSE(chunks.empty());
    // rfind with a start position of 0 can only match at 0, so this checks that the first page
    // begins with "Well met".
    EXPECT_EQ(chunks[0].rfind("Well met", 0), 0u) << chunks[0];
    EXPECT_NE(chunks[0].find("this courtyard."), std::string::npos) << chunks[0];
}
} // namespace
