/*
 * Builds a small game workspace with two empty scenes and a text entity driven by the "verdix"
 * script, starts the engine, and checks the question that script shows for each scene setup. SetUp
 * writes the data files before the engine starts, then spawns the entity from Lua and captures its
 * id through a registered "record" function. Asked steps frames and reads the text of the UI
 * component under that id.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/SceneSystem.h"
#include "gameplay/BehaviorSystem.h"
#include "scripting/LuaState.h"
#include "scripting/LuaTable.h"
#include "support/GameScriptsFixture.h"
#include "support/LuaChunk.h"
#include "ui/UIText.h"

namespace
{
// The quit prompt's question with the game's own script: leaving a run, the tutorial or the game are asked
// about in their own words (over the tutorial it asked to abandon a run).
class VerdixQuestionEngineTest : public GameScriptsFixture
{
protected:
    void SetUp() override
    {
        GameScriptsFixture::SetUp();
        for (const char* scene : {"MVP", "Tutorial"})
            workspace->WriteText(workspace->Root() / "Data" / (std::string("scn_") + scene + ".json"),
                                 std::string(R"({"scene": {"name": ")") + scene + R"(", "container": []}})");
        workspace->WriteText(workspace->Root() / "Data" / "ent_Question.json", R"({"entity": {"name": "Question",
            "components": {"transform": {"position": [0.0, 0.0, 0.0, 1.0], "scale": [1.0, 1.0, 0.0, 0.0],
            "rotation": 0.0}, "uiText": {"script": "verdix", "text": "", "size": 20}}}})");
        StartEngine();
        ASSERT_TRUE(engine->IsRunning());
        lua = BehaviorSystem::InstanceIfCreated()->GetLuaState()->GetState();
        // "record" hands the new entity's id back from Lua; question stays 0 if the chunk never
        // reaches it, which the assertion below catches.
        LuaTable::Globals(lua).Function("record", [this](int id) { question = id; });
        const LuaResult result = RunChunk(lua, "local entity = factory.entityBuild('ent_Question.json') "
                                               "postMessage(Message.NewEntity(entity)) record(entity:getId())");
        ASSERT_TRUE(result) << result.message;
        ASSERT_NE(question, 0);
    }

    std::string Asked()
    {
        // Frames are stepped first so that the script can update the text before it is read.
        Frame(3);
        const auto* text = dynamic_cast<UIText*>(ComponentManager::GetInstance()->Get<UIObject>(question));
        // An empty string stands for a missing or non-text component, so the comparison fails
        // rather than dereferencing null.
        return text ? text->GetText() : std::string();
    }

    lua_State* lua = nullptr;
    int question = 0;
};

TEST_F(VerdixQuestionEngineTest, TheQuestionNamesWhatIsLeft)
{
    EXPECT_EQ(Asked(), "Quit Quarrelwick?");
    SceneSystem::GetInstance()->LoadScene("Tutorial");
    EXPECT_EQ(Asked(), "Leave the tutorial?");
    SceneSystem::GetInstance()->ReplaceScene("MVP", "Tutorial");
    EXPECT_EQ(Asked(), "Abandon this run?");
}
} // namespace
