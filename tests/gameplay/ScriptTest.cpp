#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/Stream.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Script.h"
#include "gameplay/ScriptFunction.h"
#include "scripting/HookErrorLog.h"
#include "scripting/LuaError.h"
#include "scripting/LuaInterpreter.h"
#include "scripting/LuaTable.h"
#include "support/CaseName.h"
#include "support/ScriptWorld.h"

namespace
{
using Texts = std::vector<std::string>;

bool Contains(const Texts& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class ScriptTest : public ::testing::Test
{
protected:
    ScriptWorld world;
};

TEST_F(ScriptTest, EnvironmentsKeepTheirOwnVariablesAndReadTheGlobals)
{
    Script first;
    Script second;
    first.Load("as_counter");
    second.Load("as_counter");
    world.SetGlobal("shared", 7);

    EXPECT_EQ(first.GetField("bump").Call<int>(), 1);
    EXPECT_EQ(first.GetField("bump").Call<int>(), 2);
    EXPECT_EQ(second.GetField("count").As<int>(), 0);
    // Top-level assignments went into each environment, never into the globals.
    EXPECT_EQ(first.GetField("loads").As<int>(), 1);
    EXPECT_EQ(second.GetField("loads").As<int>(), 1);
    ASSERT_TRUE(world.Run("assert(count == nil and loads == nil and bump == nil)"));

    // Reads fall through to the globals; writes inside functions stay in the environment.
    EXPECT_EQ(first.GetField("readShared").Call<int>(), 7);
    first.GetField("setShared").Call(9);
    EXPECT_EQ(first.GetField("readShared").Call<int>(), 9);
    EXPECT_EQ(second.GetField("readShared").Call<int>(), 7);
    ASSERT_TRUE(world.Run("assert(shared == 7)"));

    EXPECT_TRUE(first.GetField("noSuchNameAnywhere").IsNil());
    EXPECT_FALSE(first.GetField("vec2").IsNil());
    EXPECT_TRUE(Contains(world.TraceLines(), "Loading in LUA File: as_counter"));
}

// Loads of one file share its compiled code, never its state: top-level locals, the environment functions
// write to, and the text, which is read again each time.
TEST_F(ScriptTest, EachLoadRunsTheFileAsItIsNowWithStateOfItsOwn)
{
    world.workspace.WriteText("Data/script/as_tally.lua", "local count = 0\nversion = 1\n"
                                                          "function bump() count = count + 1 return count end\n"
                                                          "function setMark(value) mark = value end\n");
    Script first;
    Script second;
    first.Load("as_tally");
    second.Load("as_tally");
    EXPECT_EQ(first.GetField("bump").Call<int>(), 1);
    EXPECT_EQ(first.GetField("bump").Call<int>(), 2);
    EXPECT_EQ(second.GetField("bump").Call<int>(), 1);
    first.GetField("setMark").Call("first");
    second.GetField("setMark").Call("second");
    EXPECT_EQ(first.GetField("mark").As<std::string>(), "first");
    EXPECT_EQ(second.GetField("mark").As<std::string>(), "second");

    // Rewritten at once with text of the same length.
    world.workspace.WriteText("Data/script/as_tally.lua", "local count = 0\nversion = 2\n"
                                                          "function bump() count = count + 1 return count end\n"
                                                          "function setMark(value) mark = value end\n");
    Script third;
    third.Load("as_tally");
    EXPECT_EQ(third.GetField("version").As<int>(), 2);
    EXPECT_EQ(first.GetField("version").As<int>(), 1);
    EXPECT_EQ(first.GetField("bump").Call<int>(), 3);
}

// A script that loads itself again from its top level: the outer run goes on in its own environment.
TEST_F(ScriptTest, AScriptLoadingItselfFromItsTopLevelKeepsItsEnvironment)
{
    world.workspace.WriteText("Data/script/as_selfLoad.lua", "local here = {}\nmine = here\n"
                                                             "inner = loadAgain()\nafter = here\n");
    int loads = 0;
    LuaTable::Globals(world.State())
        .Function("loadAgain",
                  [&loads]()
                  {
                      if (loads++ > 0)
                          return LuaRef();
                      Script nested;
                      nested.Load("as_selfLoad");
                      return nested.GetEnvironment();
                  });
    Script outer;
    outer.Load("as_selfLoad");
    world.SetGlobal("outer", outer.GetEnvironment());
    EXPECT_TRUE(world.Run("assert(outer.after == outer.mine) assert(outer.inner.after == outer.inner.mine) "
                          "assert(outer.inner.mine ~= outer.mine and outer.inner.inner == nil)"));
}

TEST_F(ScriptTest, CopiesShareTheEnvironmentOfTheirSource)
{
    Script source;
    source.Load("as_counter");
    Script copy(source);
    copy.GetField("bump").Call<int>();
    EXPECT_EQ(source.GetField("count").As<int>(), 1);
    EXPECT_EQ(copy.GetName(), "as_counter");
}

TEST_F(ScriptTest, ALoadThatFailsThrowsAndKeepsThePreviousEnvironment)
{
    const std::string outside[] = {"../as_counter", "script/as_counter", "script\\as_counter",
                                   std::string("as_counter\0x", 12)};
    const std::string broken[] = {"as_missing", "as_syntax", "as_topError"};
    std::vector<std::string> names(std::begin(outside), std::end(outside));
    names.insert(names.end(), std::begin(broken), std::end(broken));

    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        Script script;
        script.Load("as_counter");
        script.GetField("bump").Call<int>();
        EXPECT_THROW(script.Load(name), LuaError);
        EXPECT_EQ(script.GetName(), name);
        EXPECT_EQ(script.GetField("count").As<int>(), 1);
    }
    const Texts lines = world.TraceLines();
    EXPECT_TRUE(Contains(lines, "Refused Script Outside the Script Folder: ../as_counter"));
    EXPECT_FALSE(Contains(lines, "Loading in LUA File: as_syntax"));
    EXPECT_FALSE(Contains(lines, "Loading in LUA File: as_topError"));
}

TEST_F(ScriptTest, TheLoadErrorCarriesLuasMessage)
{
    Script script;
    try
    {
        script.Load("as_topError");
        FAIL() << "no error";
    }
    catch (const LuaError& error)
    {
        EXPECT_NE(std::string(error.what()).find("top level failed"), std::string::npos) << error.what();
    }
}

struct ConstructorCase
{
    const char* what;
    const char* json;
    Texts calls;         // what the constructor recorded; empty when it must not run
    const char* written; // the "constructor" array written back, or "" when none
};

void PrintTo(const ConstructorCase& test, std::ostream* out)
{
    *out << test.what;
}

class ConstructorArgsTest : public ScriptTest, public ::testing::WithParamInterface<ConstructorCase>
{
};

TEST_P(ConstructorArgsTest, ReadsCallsAndWritesBack)
{
    const ConstructorCase& param = GetParam();
    world.workspace.WriteText("Data/case.json", param.json);
    Stream in("case.json", true);
    ASSERT_TRUE(in.ReadFile());
    Script script;
    script.Load("as_args");
    script.ReadConstructorArgs(in);
    EXPECT_EQ(in.GetStackDepth(), 1u);

    EXPECT_EQ(world.Take(), param.calls);

    Stream out("out.json", true);
    out.NewDocument();
    script.WriteConstructorArgs(out);
    ASSERT_TRUE(out.WriteFile());
    const std::string written = world.workspace.ReadText("Data/out.json");
    if (std::string(param.written).empty())
    {
        EXPECT_EQ(written.find("constructor"), std::string::npos) << written;
    }
    else
    {
        std::string compact;
        std::copy_if(written.begin(), written.end(), std::back_inserter(compact),
                     [](char c) { return c != ' ' && c != '\n'; });
        EXPECT_NE(compact.find(param.written), std::string::npos) << compact;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ConstructorJson, ConstructorArgsTest,
    ::testing::Values(ConstructorCase{.what = "AllFourKinds",
                                      .json = R"({"constructor": [2, 2.5, "text", true]})",
                                      .calls = {"constructor 4", "integer", "float", "string text", "boolean true"},
                                      .written = R"("constructor":[2,2.5,"text",true])"},
                      ConstructorCase{.what = "EmptyArrayCallsWithNothing",
                                      .json = R"({"constructor": []})",
                                      .calls = {"constructor 0"},
                                      .written = ""},
                      ConstructorCase{
                          .what = "AbsentNeverCalls", .json = R"({"other": 1})", .calls = {}, .written = ""},
                      ConstructorCase{.what = "NotAnArrayCallsWithNothing",
                                      .json = R"({"constructor": 5})",
                                      .calls = {"constructor 0"},
                                      .written = ""},
                      ConstructorCase{.what = "FloatsKeepTheirFraction",
                                      .json = R"({"constructor": [3.0, -1]})",
                                      .calls = {"constructor 2", "float", "integer"},
                                      .written = R"("constructor":[3.0,-1])"},
                      ConstructorCase{.what = "HugeIntegerIsFloatZero",
                                      .json = R"({"constructor": [5000000000]})",
                                      .calls = {"constructor 1", "float"},
                                      .written = R"("constructor":[0.0])"},
                      ConstructorCase{.what = "NullAndContainersAreSkipped",
                                      .json = R"({"constructor": [null, {}, [1], false]})",
                                      .calls = {"constructor 1", "boolean false"},
                                      .written = R"("constructor":[false])"}),
    CaseName());

TEST_F(ScriptTest, ConstructorValuesReachLuaWithTheirTypes)
{
    Script script;
    script.Load("as_args");
    script.SetConstructorArgs({ScriptArgument(7), ScriptArgument(0.25f), ScriptArgument("x"), ScriptArgument(false)});
    std::vector<ScriptWorld::Entry> entries = world.log;
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[1].value, 7.0);
    EXPECT_EQ(entries[2].value, 0.25);
    EXPECT_EQ(script.GetConstructorArgs()[0].GetType(), ScriptArgumentType::Int);
    EXPECT_EQ(script.GetConstructorArgs()[1].GetType(), ScriptArgumentType::Float);
    EXPECT_EQ(script.GetConstructorArgs()[2].GetType(), ScriptArgumentType::String);
    EXPECT_EQ(script.GetConstructorArgs()[3].GetType(), ScriptArgumentType::Bool);
    world.Take();

    // An empty list replaces the arguments without a call.
    script.SetConstructorArgs({});
    EXPECT_TRUE(world.Take().empty());
    EXPECT_TRUE(script.GetConstructorArgs().empty());
}

TEST_F(ScriptTest, AConstructorErrorLeavesAsLuaError)
{
    Script script;
    script.Load("as_badConstructor");
    EXPECT_THROW(script.CallConstructor({}), LuaError);
    // A script without a constructor, called with arguments, is the same error.
    script.Load("as_counter");
    EXPECT_THROW(script.CallConstructor({ScriptArgument(1)}), LuaError);
}

TEST_F(ScriptTest, HooksAreProtectedAndFetchedOnce)
{
    Action failing;
    failing.SetScript("failing");
    failing.CallInit();
    failing.CallUpdate(0.5f);
    failing.CallExit(); // not defined: nothing happens
    EXPECT_EQ(world.Take(), (Texts{"failing init", "failing update"}));

    Action rebinding;
    rebinding.SetScript("rebinding");
    rebinding.CallUpdate(0.1f);
    rebinding.CallUpdate(0.1f);
    EXPECT_EQ(world.Take(), (Texts{"first update", "first update"}));

    // Each error is traced once, under the script and the hook that raised it.
    const Texts lines = world.TraceLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "as_failing init: ./Data/script/as_failing.lua:4: init failed"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "as_failing update: ./Data/script/as_failing.lua:9: update failed"),
              lines.end());
}

// A hook failing every frame writes one line; its repeats are counted and written once, with their count, when
// the scripts stop. A different error of the same hook, or the same error of another hook, is a line of its own.
TEST_F(ScriptTest, AHookErrorIsTracedOnceAndItsRepeatsAreCounted)
{
    world.workspace.WriteText("Data/script/as_flaky.lua", R"(
function update(dt)
    if dt > 1 then
        error("too slow: " .. tostring(dt > 1))
    end
    error("broken")
end
)");
    Action first;
    first.SetScript("flaky");
    Action second;
    second.SetScript("flaky");
    for (int i = 0; i < 1000; ++i)
        first.CallUpdate(0.5f);
    first.CallUpdate(2.0f);
    second.CallUpdate(0.5f);

    const std::string broken = "as_flaky update: ./Data/script/as_flaky.lua:6: broken";
    const std::string slow = "as_flaky update: ./Data/script/as_flaky.lua:4: too slow: true";
    Texts lines = world.TraceLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), broken), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), slow), 1);

    delete BehaviorSystem::InstanceIfCreated();
    lines = world.TraceLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), broken + " (raised 1001 times)"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), slow + " (raised 1 times)"), 0) << "raised once: no summary";
}

// An error text that changes every frame cannot flood the trace either: past a few different texts of one hook,
// new ones are counted only.
TEST_F(ScriptTest, AHookWhoseErrorTextChangesEveryCallWritesABoundedNumberOfLines)
{
    world.workspace.WriteText("Data/script/as_drifting.lua", R"(
local calls = 0
function update(dt)
    calls = calls + 1
    error("call " .. calls)
end
)");
    Action drifting;
    drifting.SetScript("drifting");
    for (int i = 0; i < 500; ++i)
        drifting.CallUpdate(0.5f);
    const Texts lines = world.TraceLines();
    const auto hookLines = std::count_if(lines.begin(), lines.end(), [](const std::string& line)
                                         { return line.rfind("as_drifting update: ", 0) == 0; });
    EXPECT_EQ(hookLines, static_cast<long>(HookErrorLog::MaxTracedPerHook) + 1);
}

std::size_t CountContaining(const Texts& lines, const std::string& text)
{
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&text](const std::string& line) { return line.find(text) != std::string::npos; }));
}

TEST_F(ScriptTest, ACallThatRunsPastItsDeadlineEndsWithOneTraceLineAndTheGameGoesOn)
{
    LuaInterpreter::SetCallTimeout(std::chrono::milliseconds(200));
    Action endless;
    endless.SetScript("endless");
    // The script's own pcall cannot keep it alive: the deadline has passed for the rest of the call.
    endless.CallInit();
    endless.CallUpdate(0.016f);
    endless.CallExit();
    Action counter;
    counter.SetScript("failing");
    counter.CallInit();
    EXPECT_EQ(world.Take(), (Texts{"init loop stopped", "endless update", "endless exit", "failing init"}));
    const Texts lines = world.TraceLines();
    EXPECT_EQ(CountContaining(lines, "script timed out"), 2u) << "one line for each stopped call";
    EXPECT_EQ(CountContaining(lines, "as_endless.lua"), 2u);
}

// The watchdog comes on only for calls that stay long, and each call has a deadline of its own: a stopped call
// leaves nothing behind that could stop the next one, and a long call that keeps within the timeout, with the
// watchdog on for most of it, is never stopped early. The long call sleeps 600 ms and its timeout is far above
// that, so a loaded machine that stretches the sleeps cannot make it late.
TEST_F(ScriptTest, ALongCallWithinItsTimeoutRunsToTheEndAfterAStoppedOne)
{
    LuaTable::Globals(world.State())
        .Function("wait",
                  [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); });
    // Each round runs enough instructions for the hook to look at the clock a few times.
    world.workspace.WriteText("Data/script/as_patient.lua", "function update(dt)\n"
                                                            "  for round = 1, 6 do\n"
                                                            "    wait(100)\n"
                                                            "    local sum = 0\n"
                                                            "    for i = 1, 20000 do sum = sum + i end\n"
                                                            "  end\n"
                                                            "  record('patient done')\n"
                                                            "end\n");
    LuaInterpreter::SetCallTimeout(std::chrono::milliseconds(200));
    Action endless;
    endless.SetScript("endless");
    endless.CallUpdate(0.016f);
    LuaInterpreter::SetCallTimeout(std::chrono::milliseconds(10000));
    Action patient;
    patient.SetScript("patient");
    patient.CallUpdate(0.016f);
    patient.CallUpdate(0.016f);
    EXPECT_EQ(world.Take(), (Texts{"endless update", "patient done", "patient done"}));
    EXPECT_EQ(CountContaining(world.TraceLines(), "script timed out"), 1u);
}

TEST_F(ScriptTest, AnActionSetsThisAndParent)
{
    ActionList list;
    Action action;
    action.SetScript("counter");
    LuaRef environment = action.GetScript().GetEnvironment();
    EXPECT_TRUE(environment.Get("parent").IsNil());
    EXPECT_EQ(environment.Get("this").As<Action*>(), &action);

    action.SetParent(&list);
    EXPECT_EQ(environment.Get("parent").As<ActionList*>(), &list);
    action.SetParent(nullptr);
    EXPECT_TRUE(environment.Get("parent").IsNil());

    // With the parent known first, the script has it from the start.
    Action withParent(&list);
    withParent.SetScript("counter");
    EXPECT_EQ(withParent.GetScript().GetField("parent").As<ActionList*>(), &list);
}

TEST_F(ScriptTest, ACopyLoadsItsScriptAgainAndRepeatsTheConstructor)
{
    Action source;
    source.SetScript("args");
    source.GetScript().SetConstructorArgs({ScriptArgument(3), ScriptArgument("x")});
    source.isBlocking = false;
    source.isDone = true;
    world.Take();

    Action copy(source);
    EXPECT_EQ(world.Take(), (Texts{"constructor 2", "integer", "string x"}));
    EXPECT_EQ(copy.GetScript().GetName(), "as_args");
    EXPECT_EQ(copy.GetScript().GetConstructorArgs(), source.GetScript().GetConstructorArgs());
    EXPECT_FALSE(copy.isBlocking);
    EXPECT_FALSE(copy.isDone);
    EXPECT_TRUE(copy.isStarting);
    EXPECT_EQ(copy.GetParent(), nullptr);
    // A fresh environment whose "this" is the copy.
    EXPECT_EQ(copy.GetScript().GetField("this").As<Action*>(), &copy);
    EXPECT_EQ(source.GetScript().GetField("this").As<Action*>(), &source);

    // No arguments: no constructor call for the copy either.
    Action plain;
    plain.SetScript("args");
    Action plainCopy(plain);
    EXPECT_TRUE(world.Take().empty());
}

TEST_F(ScriptTest, ACopyWhoseScriptNoLongerLoadsIsTracedAndKeepsGoing)
{
    Action source;
    source.SetScript("counter");
    world.workspace.WriteText("Data/script/as_counter.lua", "error('gone bad')");
    Action copy(source);
    EXPECT_FALSE(copy.GetScript().HasEnvironment());
    bool traced = false;
    for (const std::string& line : world.TraceLines())
        traced = traced || (line.rfind("Script Error: ", 0) == 0 && line.find("gone bad") != std::string::npos);
    EXPECT_TRUE(traced);
}

TEST(ScriptAfterCloseTest, HoldersOutlivingTheLuaStateDoNothing)
{
    auto* action = new Action();
    ScriptFunction hook;
    {
        ScriptWorld world;
        action->SetScript("recorder");
        hook = ScriptFunction(action->GetScript().GetField("update"));
        delete BehaviorSystem::InstanceIfCreated();
        hook.Call({1.0f});
        action->CallUpdate(1.0f);
        EXPECT_TRUE(world.log.empty());
    }
    // Released after the state has gone: nothing to release, nothing to crash.
    delete action;
}
TEST_F(ScriptTest, TheGamesEngineStartedActionScriptsLoadAndConstruct)
{
    namespace fs = std::filesystem;
    struct Case
    {
        const char* name;
        std::vector<ScriptArgument> arguments;
    };
    const Case cases[] = {
        {"fadeOut", {0.5f, true, true, "Next", "Old", true}},
        {"fadeIn", {0.5f, true}},
        {"removeScene", {"TransitionOut&In", 0.05f, true}},
        {"delete", {4.0f}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const std::string file = std::string("as_") + test.name + ".lua";
        fs::copy_file(fs::path(QUARRELWICK_SOURCE_DIR) / "Data" / "script" / file,
                      world.workspace.Root() / "Data" / "script" / file, fs::copy_options::overwrite_existing);
        Action action;
        ASSERT_NO_THROW(action.SetScript(test.name));
        EXPECT_NO_THROW(action.GetScript().CallConstructor(test.arguments));
        EXPECT_TRUE(ScriptFunction(action.GetScript().GetField("update")).IsSet());
    }
}
} // namespace
