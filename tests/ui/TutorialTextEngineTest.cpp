#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "gameplay/BehaviorSystem.h"
#include "scripting/LuaState.h"
#include "scripting/LuaTable.h"
#include "support/GameScriptsFixture.h"
#include "support/LuaChunk.h"
#include "ui/DialogueSystem.h"

namespace
{
// Everything Tallow says in the tutorial, cut by the dialogue box with the game's settings: with any binding names, no chunk and no line of a chunk begins with a space or punctuation, no chunk
// holds more than two lines, and no "/c" is left to be shown.
class TutorialTextEngineTest : public GameScriptsFixture
{
protected:
    void SetUp() override
    {
        GameScriptsFixture::SetUp();
        std::filesystem::copy_file(std::filesystem::path(QUARRELWICK_SOURCE_DIR) / "Data" / "sys_DialogueSystem.json",
                                   workspace->Root() / "Data" / "sys_DialogueSystem.json");
        StartEngine();
        ASSERT_TRUE(engine->IsRunning());
        dialogue = DialogueSystem::InstanceIfCreated();
        ASSERT_NE(dialogue, nullptr);
        lua = BehaviorSystem::InstanceIfCreated()->GetLuaState()->GetState();
        LuaTable::Globals(lua).Function("record", [this](std::string text) { lines.push_back(std::move(text)); });
    }

    // The tutorial's lines with these names for the bound keys and the walking keys.
    std::vector<std::string> Lines(const std::string& key, const std::string& move)
    {
        lines.clear();
        const LuaResult result =
            RunChunk(lua, "local tutorial = dofile('./Data/script/qw_tutorial.lua') "
                          "for _, line in ipairs(tutorial.lines(function() return '" +
                              key + "' end, function() return '" + move +
                              "' end)) do record(line) end");
        EXPECT_TRUE(result) << result.message;
        return lines;
    }

    std::vector<std::string> Chunks(const std::string& text)
    {
        dialogue->queue = {text};
        dialogue->WrapText();
        return dialogue->queue;
    }

    static bool BadStart(const std::string& line)
    {
        return !line.empty() && std::string(" .,;:!?").find(line.front()) != std::string::npos;
    }

    DialogueSystem* dialogue = nullptr;
    lua_State* lua = nullptr;
    std::vector<std::string> lines;
};

TEST_F(TutorialTextEngineTest, NoChunkBeginsWithASpaceOrPunctuationWhateverTheKeysAreCalled)
{
    const std::vector<std::string> keys = {"Left Shift", "Right Click", "Left Click", "Space", "Q", "A", "LB",
                                           "Triangle", "Keypad Enter", "Middle Click", "(none)", "Right Shift"};
    for (const std::string move : {"WASD", "the left stick"})
    {
        for (const std::string& key : keys)
        {
            const std::vector<std::string> texts = Lines(key, move);
            ASSERT_EQ(texts.size(), 7u) << "greeting, five steps, farewell";
            for (const std::string& text : texts)
            {
                for (const std::string& chunk : Chunks(text))
                {
                    SCOPED_TRACE("key \"" + key + "\", chunk \"" + chunk + "\"");
                    EXPECT_EQ(chunk.find("/c"), std::string::npos);
                    int lineCount = 0;
                    std::size_t begin = 0;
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
                    EXPECT_LE(lineCount, 2);
                }
            }
        }
    }
}

TEST_F(TutorialTextEngineTest, TheStepsNameTheKeysTheyTeach)
{
    const std::vector<std::string> texts = Lines("Keypad Enter", "WASD");
    ASSERT_EQ(texts.size(), 7u);
    for (std::size_t step = 1; step <= 5; ++step)
    {
        std::string shown;
        for (const std::string& chunk : Chunks(texts[step]))
            shown += chunk;
        for (char& c : shown)
        {
            if (c == '\n')
                c = ' ';
        }
        const std::string name = step == 1 ? "WASD" : "Keypad Enter";
        EXPECT_NE(shown.find(name), std::string::npos) << shown;
    }
}
} // namespace
