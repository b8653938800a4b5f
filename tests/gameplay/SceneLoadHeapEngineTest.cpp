// Two scenes that switch to each other, as the main menu and the credits do when a player goes back and forth:
// the Lua heap stays flat however many times they load.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/SceneFixture.h"
#include "gameplay/BehaviorSystem.h"
#include "scripting/LuaCall.h"
#include "scripting/LuaState.h"

namespace
{
class SceneLoadHeapEngineTest : public SceneFixture
{
protected:
    // A scene of a few entities whose scripts load a helper and keep closures, as menu scripts do; the first
    // switches to the other scene on its third update.
    static std::string SceneText(const std::string& name, const std::string& next)
    {
        std::string entities;
        for (int i = 0; i < 8; ++i)
            entities += R"(, { "entity": { "name": "Prop", "components": { "actionList": [
                { "action": { "script": "prop", "constructor": [)" +
                        std::to_string(i) + "] } } ] } } }";
        return R"({ "scene": { "name": ")" + name + R"(", "container": [
            { "entity": { "name": "Switcher", "components": { "actionList": [
                { "action": { "script": "switcher", "constructor": [")" +
               next + R"("] } } ] } } })" + entities + "] } }";
    }

    lua_State* State() const { return BehaviorSystem::GetInstance()->GetLuaState()->GetState(); }
    // The scene loads so far, as the switcher script counts them.
    int Loads() const
    {
        lua_getglobal(State(), "loads");
        const int loads = static_cast<int>(lua_tointeger(State(), -1));
        lua_pop(State(), 1);
        return loads;
    }
    int HeapKb() const { return lua_gc(State(), LUA_GCCOUNT); }
    // Two cycles: objects with finalizers (a posted message's box) are freed by the cycle after the one that
    // finalizes them, with what they hold.
    int LiveHeapKb() const
    {
        BehaviorSystem::GetInstance()->GetLuaState()->CollectGarbage();
        BehaviorSystem::GetInstance()->GetLuaState()->CollectGarbage();
        return HeapKb();
    }
};

TEST_F(SceneLoadHeapEngineTest, TwoThousandLoadsKeepTheLuaHeapFlat)
{
    workspace->WriteText("Data/scn_Ping.json", SceneText("Ping", "Pong"));
    workspace->WriteText("Data/scn_Pong.json", SceneText("Pong", "Ping"));
    workspace->WriteText("Data/script/qw_helper.lua", R"(
local helper = {}
function helper.make(n)
    local values = {}
    for i = 1, 20 do values[i] = {n = n + i, label = 'value ' .. i} end
    return function(k) return values[k] end
end
return helper
)");
    workspace->WriteText("Data/script/as_prop.lua", R"(
local helper = dofile('./Data/script/qw_helper.lua')
function constructor(n) lookup = helper.make(n) end
function update(dt) seen = lookup(3) end
)");
    workspace->WriteText("Data/script/as_switcher.lua", R"(
local updates = 0
_G.loads = (_G.loads or 0) + 1
function constructor(next) target = next end
function update(dt)
    updates = updates + 1
    if updates == 3 then postMessage(Message.SwitchScene(target)) end
end
)");
    MessageSystem::PostMessage(new SwitchScene("Ping"));

    const auto playUntil = [&](int count, int* peakKb)
    {
        for (int frame = 0; Loads() < count && frame < 10 * count; ++frame)
        {
            Frame();
            if (peakKb)
                *peakKb = std::max(*peakKb, HeapKb());
        }
    };
    playUntil(200, nullptr);
    ASSERT_EQ(Loads(), 200);
    const int warmLiveKb = LiveHeapKb();
    int peakKb = 0;
    playUntil(2000, &peakKb);
    ASSERT_EQ(Loads(), 2000);
    const int endLiveKb = LiveHeapKb();

    // Nothing a load leaves is still referenced once its scene has gone,
    EXPECT_LT(endLiveKb, warmLiveKb + 64)
        << "live heap after 200 loads " << warmLiveKb << " kB, after 2,000 " << endLiveKb << " kB";
    // and what is garbage goes while the scenes keep loading.
    EXPECT_LT(peakKb, 2 * endLiveKb + LuaState::kLeastGrowthKb + 256)
        << "the heap reached " << peakKb << " kB over a live heap of " << endLiveKb << " kB";
}
} // namespace
