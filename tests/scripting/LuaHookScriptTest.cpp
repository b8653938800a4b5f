/*
 * Tests LuaHookScript against a ScriptWorld that records script log entries and trace lines. The
 * hooks are called by index, with the owner component visible to the script. Errors raised inside
 * a script are traced instead of thrown, except through CallFresh, which throws LuaError. A failed
 * load keeps the previously loaded script answering hooks. Constructor arguments read from a
 * Stream are stored, and a copy can replay them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Stream.h"
#include "core/Time.h"
#include "scripting/LuaError.h"
#include "scripting/LuaHookScript.h"
#include "support/ScriptWorld.h"

namespace
{
using Texts = std::vector<std::string>;

class LuaHookScriptTest : public ::testing::Test
{
protected:
    // The id 12 is what the script's whoAmI is expected to return later, showing the owner is
    // bound as this.
    LuaHookScriptTest() { owner.SetId(12); }

    // True only for a trace line that begins with the "Script Error: " prefix (rfind at position
    // 0) and also contains part anywhere.
    bool Traced(const std::string& part) const
    {
        for (const std::string& line : world.TraceLines())
        {
            if (line.rfind("Script Error: ", 0) == 0 && line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    ScriptWorld world;
    Time owner;
    // Hook indices follow this order: 0 is onDmg, 1 is onHeal and 2 is onEmpty.
    std::vector<std::string> hooks{"onDmg", "onHeal", "onEmpty"};
};

TEST_F(LuaHookScriptTest, HooksAreCalledProtectedWithTheOwnerAsThis)
{
    LuaHookScript script(owner, hooks);
    script.Set("hs_probe");
    EXPECT_EQ(script.GetName(), "hs_probe");
    script.Call(0, {7});
    script.Call(1, {7});    // raises: traced, the call ends
    script.Call(2, {0.5f}); // not defined: nothing
    script.Call(9, {});     // no such hook: nothing
    ASSERT_EQ(world.log.size(), 1u);
    EXPECT_EQ(world.log[0].text, "onDmg integer");
    EXPECT_EQ(world.log[0].value, 7.0);
    EXPECT_EQ(script.GetScript().GetField("whoAmI").Call<int>(), 12);

    // Unlike Call, CallFresh lets a raised error or a missing function escape as LuaError.
    EXPECT_THROW(script.CallFresh("onHeal", {1}), LuaError);
    EXPECT_THROW(script.CallFresh("noSuchFunction", {}), LuaError);
}

TEST_F(LuaHookScriptTest, LoadAndConstructorErrorsAreTracedAndTheOldScriptStays)
{
    LuaHookScript script(owner, hooks);
    script.Set("hs_probe");
    // The name switches to the missing script even though loading fails, yet hooks below still
    // reach hs_probe.
    script.Set("hs_missing");
    EXPECT_EQ(script.GetName(), "hs_missing");
    EXPECT_TRUE(Traced("hs_missing"));
    script.Call(0, {3});
    EXPECT_EQ(world.Take(), (Texts{"onDmg integer"}));

    world.workspace.WriteText("Data/holder.json", R"({"constructor": [4]})");
    Stream in("holder.json", true);
    ASSERT_TRUE(in.ReadFile());
    LuaHookScript counter(owner, hooks);
    counter.Set("as_counter"); // defines no constructor
    world.Take();
    counter.ReadConstructorArgs(in);
    EXPECT_TRUE(Traced("constructor"));
    // The failed constructor still leaves the stream's stack depth at 1.
    EXPECT_EQ(in.GetStackDepth(), 1u);
}

TEST_F(LuaHookScriptTest, ACopyRepeatsTheStoredConstructorArguments)
{
    world.workspace.WriteText("Data/holder.json", R"({"constructor": [4]})");
    Stream in("holder.json", true);
    ASSERT_TRUE(in.ReadFile());
    LuaHookScript source(owner, hooks);
    source.Set("hs_probe");
    source.ReadConstructorArgs(in);

    Time other;
    LuaHookScript copy(other, hooks);
    copy.Set(source.GetName());
    copy.CopyConstructorArgs(source);
    // Entry 0 is the source's constructor run and entry 1 the copy's, both given the stored 4.
    ASSERT_EQ(world.log.size(), 2u);
    EXPECT_EQ(world.log[1].text, "probe constructor");
    EXPECT_EQ(world.log[1].value, 4.0);
    EXPECT_EQ(copy.GetScript().GetConstructorArgs(), source.GetScript().GetConstructorArgs());
}
} // namespace
