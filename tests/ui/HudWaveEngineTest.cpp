/*
 * Builds the HUD wave entity from the game's own archetype in a running engine, then checks how
 * its text starts for each wave label. SetUp registers a Lua global, record, that stores the built
 * entity's id in hud. Shown then writes qw.run and qw.wave, steps frames and reads that entity's
 * UIText.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "gameplay/BehaviorSystem.h"
#include "scripting/LuaState.h"
#include "scripting/LuaTable.h"
#include "support/GameScriptsFixture.h"
#include "support/LuaChunk.h"
#include "ui/UIText.h"

namespace
{
// The HUD's wave line with the game's own archetype and script: a reinforcement wave is named in words, not by
// its label ("3B"), which means nothing to a newcomer.
class HudWaveEngineTest : public GameScriptsFixture
{
protected:
    void SetUp() override
    {
        GameScriptsFixture::SetUp();
        // With default options, copy_file fails if the target already exists.
        std::filesystem::copy_file(std::filesystem::path(QUARRELWICK_SOURCE_DIR) / "Data" / "ent_HudWave.json",
                                   workspace->Root() / "Data" / "ent_HudWave.json");
        StartEngine();
        ASSERT_TRUE(engine->IsRunning());
        lua = BehaviorSystem::InstanceIfCreated()->GetLuaState()->GetState();
        LuaTable::Globals(lua).Function("record", [this](int id) { hud = id; });
        const LuaResult result = RunChunk(lua, "local entity = factory.entityBuild('ent_HudWave.json') "
                                               "postMessage(Message.NewEntity(entity)) record(entity:getId())");
        ASSERT_TRUE(result) << result.message;
        // hud still holding its initial 0 means the chunk never reached record.
        ASSERT_NE(hud, 0);
    }

    std::string Shown(const std::string& wave)
    {
        const LuaResult result =
            RunChunk(lua, "local qw = dofile('./Data/script/qw_util.lua') qw.run = 'playing' qw.wave = '" + wave + "'");
        EXPECT_TRUE(result) << result.message;
        // Three frames pass so the HUD can take up the new qw values before its text is read.
        Frame(3);
        const auto* text = dynamic_cast<UIText*>(ComponentManager::GetInstance()->Get<UIObject>(hud));
        // A HUD object that is not a UIText yields "", which fails every prefix check.
        return text ? text->GetText() : std::string();
    }

    lua_State* lua = nullptr;
    int hud = 0;
};

TEST_F(HudWaveEngineTest, AReinforcementWaveIsNamedInWords)
{
    const struct
    {
        const char* wave;
        const char* begins;
    } cases[] = {{"1", "Wave 1/5  "},
                 {"3", "Wave 3/5  "},
                 {"3B", "Wave 3/5, reinforcements  "},
                 {"5B", "Wave 5/5, reinforcements  "}};
    for (const auto& c : cases)
    {
        const std::string shown = Shown(c.wave);
        // rfind(begins, 0) is 0 only when shown starts with begins, so "3B" must read "Wave 3/5,
        // reinforcements  ..." with anything after it.
        EXPECT_EQ(shown.rfind(c.begins, 0), 0u) << c.wave << " shows \"" << shown << "\"";
    }
}
} // namespace
