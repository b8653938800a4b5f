/*
 * Runs the global Lua helpers and the factory table of a ScriptWorld through table-driven cases; a
 * case with a third field must fail with that text in its error. The string cases use zero-based
 * offsets, and -1 stands both for "not found" and for "to the end". The factory cases load a JSON
 * archetype written into the workspace's Data folder, and the test then frees what the scripts
 * built.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/ObjectFactory.h"
#include "support/ScriptCases.h"
#include "support/ScriptWorld.h"

namespace
{
// The global helpers and the factory table, driven through scripts in the "scripts" workspace.
class BindingMiscTest : public ::testing::Test
{
protected:
    void RunCases(const std::vector<ScriptCase>& cases) { RunScriptCases(world.State(), cases); }

    ScriptWorld world;
};
} // namespace

TEST_F(BindingMiscTest, StringFunctionsStandInForTheStringLibrary)
{
    // substring('hello', 1, 3) starts at offset 1 and gives 'ell'. A start equal to the length
    // gives '', and a count of -1 runs to the end, so from offset 2 it gives 'llo'. checkStringFor
    // is true only when the part's first occurrence is at the given position, so 'bc' in 'abcabc'
    // matches 1 but not 4.
    RunCases({
        {"stringAdd", "assert(stringAdd('ab', 'cd') == 'abcd')"},
        {"intToString of a negative", "assert(intToString(-42) == '-42')"},
        {"floatToString has six decimals", "assert(floatToString(1.5) == '1.500000')"},
        {"stringSize counts bytes", "assert(stringSize('h\\xC3\\xA9') == 3)"},
        {"substring from 1, three bytes", "assert(substring('hello', 1, 3) == 'ell')"},
        {"substring at the end is empty", "assert(substring('hello', 5, 2) == '')"},
        {"substring with a negative count takes the rest", "assert(substring('hello', 2, -1) == 'llo')"},
        {"checkStringFor at the first occurrence", "assert(checkStringFor('abcabc', 'bc', 1))"},
        {"checkStringFor at a later occurrence", "assert(not checkStringFor('abcabc', 'bc', 4))"},
        {"checkStringFor -1 means absent", "assert(checkStringFor('abcabc', 'x', -1))"},
        {"an empty part occurs at 0", "assert(checkStringFor('abc', '', 0))"},
        {"stringAdd needs strings", "stringAdd({}, 'x')", "string expected"},
    });
}

TEST_F(BindingMiscTest, SubstringBeyondTheTextRaisesExactlyInvalidStringPosition)
{
    for (const char* code : {"substring('hello', 6, 1)", "substring('hello', -1, 1)"})
    {
        SCOPED_TRACE(code);
        const LuaResult result = world.Run(code);
        ASSERT_FALSE(result);
        // Only the first line of the error is compared, so any traceback after it does not matter.
        // A start of 6 on five letters and a negative start both fail this way.
        EXPECT_EQ(result.message.substr(0, result.message.find('\n')), "invalid string position");
    }
}

TEST_F(BindingMiscTest, VectorTimeAndRandomHelpers)
{
    // normalize of (3, 4) gives (0.6, 0.8), with z cleared and w kept. randomInt(1, 4) never
    // returns 4, while randomInt(5, 5) returns 5. With no frame, audio system or window, the time,
    // volume and full-screen queries read 0 or false.
    RunCases({
        {"normalize uses x and y only", "local v = normalize(vec4(3, 4, 5, 1)) "
                                        "assert(math.abs(v.x - 0.6) < 1e-6 and math.abs(v.y - 0.8) < 1e-6 "
                                        "and v.z == 0 and v.w == 1)"},
        {"normalize of a zero direction", "local v = normalize(vec4(0, 0, 7, 2)) "
                                          "assert(v.x == 0 and v.y == 0 and v.z == 0 and v.w == 2)"},
        {"createStrafe turns clockwise", "local v = createStrafe(90, 1, 0) "
                                         "assert(math.abs(v.x) < 1e-6 and math.abs(v.y + 1) < 1e-6)"},
        {"createStrafe of (0, 1)", "local v = createStrafe(90, 0, 1) "
                                   "assert(math.abs(v.x - 1) < 1e-6 and math.abs(v.y) < 1e-6 and v.w == 0)"},
        {"lerp is exact at its ends", "assert(lerp(2, 6, 0) == 2 and lerp(2, 6, 1) == 6 and lerp(2, 6, 0.5) == 4)"},
        {"lerp extrapolates", "assert(lerp(0, 1, 2) == 2)"},
        {"randomInt of one value", "for i = 1, 20 do assert(randomInt(5, 5) == 5) end"},
        {"randomInt stays in range", "for i = 1, 50 do local r = randomInt(1, 4) assert(r >= 1 and r < 4) end"},
        {"randomFloat stays in range", "for i = 1, 50 do local r = randomFloat(2, 3) assert(r >= 2 and r <= 3) end"},
        {"no frame time yet reads 0", "assert(getTime() == 0 and getDt() == 0 and getUnscaledDt() == 0)"},
        {"no audio system: volumes read 0",
         "assert(getGroupVolume('Master') == 0 and getVolume(ChannelGroup.Music) == 0)"},
        {"the channel groups",
         "assert(ChannelGroup.Master == 2 and ChannelGroup.Music == 0 and ChannelGroup.Sfx == 1)"},
        {"not full screen without a window", "assert(isFullscreen() == false)"},
        {"normalize needs a vector", "normalize(3)", "vec4 expected"},
    });
}

TEST_F(BindingMiscTest, TraceWritesTheTextAsData)
{
    // The % sequences reach the trace line unchanged, so the text is not expanded as a format.
    ASSERT_TRUE(world.Run("trace('100% sure %s %d %n')"));
    const std::vector<std::string> lines = world.TraceLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "100% sure %s %d %n"), lines.end());
}

TEST_F(BindingMiscTest, TheFactoryRefusesNamesOutsideTheDataFolder)
{
    // Written under Data, where the factory finds plain names such as 'ent_Spark.json'.
    world.workspace.WriteText("Data/ent_Spark.json", R"({"entity": {"name": "Spark", "components": {}}})");
    RunCases({
        {"leaving the folder", "assert(factory.entityBuild('../ent_Spark.json') == nil)"},
        {"an absolute path", "assert(factory.fileBuild('entity', '/etc/passwd') == nil)"},
        {"a folder inside", "assert(factory.entityBuild('script/ent_Spark.json') == nil)"},
        {"no stream", "assert(factory.streamBuild('entity', nil) == nil)"},
        {"a missing file", "assert(factory.entityBuild('ent_Nothing.json') == nil)"},
        {"an unknown type", "assert(factory.fileBuild('gizmo', 'ent_Spark.json') == nil)"},
        {"built as an entity", "spark = factory.entityBuild('ent_Spark.json') "
                               "assert(getmetatable(spark) == 'Entity' and spark:getId() > 0)"},
        {"built as an object", "obj = factory.fileBuild('entity', 'ent_Spark.json') "
                               "assert(getmetatable(obj) == 'Object' and obj:getName() ~= nil)"},
    });
    const std::vector<std::string> lines = world.TraceLines();
    // Each of the two names that leave the folder is traced exactly once.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Refused File Outside the Data Folder: ../ent_Spark.json"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Refused File Outside the Data Folder: /etc/passwd"), 1);

    // Nobody took them over: the test frees the two clones the scripts built.
    for (const char* name : {"spark", "obj"})
    {
        lua_getglobal(world.State(), name);
        // Pops the global and reads it as an Object; the dynamic_cast then confirms that both
        // clones are entities.
        Object* built = LuaRef::Pop(world.State()).As<Object*>();
        auto* entity = dynamic_cast<Entity*>(built);
        ASSERT_NE(entity, nullptr);
        // The components registered under the clone's id are removed before the entity itself is
        // deleted.
        ComponentManager::GetInstance()->RemoveEntity(entity->GetId());
        delete entity;
    }
}
