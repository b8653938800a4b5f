// Scripts that never end, eat memory or are not Lua text: each fails alone, with a trace line, and what runs
// beside it goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/FileDirectory.h"
#include "gameplay/Action.h"
#include "gameplay/CircleCollider.h"
#include "gameplay/Health.h"
#include "gameplay/Script.h"
#include "scripting/LuaAllocator.h"
#include "scripting/LuaError.h"
#include "scripting/LuaInterpreter.h"
#include "scripting/LuaTable.h"
#include "support/CaseName.h"
#include "support/ChildProcess.h"
#include "support/ScriptWorld.h"

namespace
{
using Texts = std::vector<std::string>;

std::size_t CountContaining(const Texts& lines, const std::string& text)
{
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&text](const std::string& line) { return line.find(text) != std::string::npos; }));
}

// A chunk that records "ran" when it runs, precompiled by Lua itself.
std::string Precompiled()
{
    lua_State* state = luaL_newstate();
    luaL_loadstring(state, "record('ran')");
    std::string bytes;
    lua_dump(
        state,
        [](lua_State*, const void* data, size_t size, void* out)
        {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
            return 0;
        },
        &bytes, 0);
    lua_close(state);
    return bytes;
}

class RunawayScriptTest : public ::testing::Test
{
protected:
    RunawayScriptTest() { LuaInterpreter::SetCallTimeout(std::chrono::milliseconds(100)); }
    ~RunawayScriptTest() override { LuaInterpreter::SetCallTimeout(std::chrono::milliseconds(5000)); }

    ScriptWorld world;
};

struct RunawayHook
{
    const char* what;
    // The script, by its full name, and its text: the hook loops for good after recording its name.
    const char* script;
    const char* text;
    // Calls the hook once, as its holder does.
    std::function<void(Component& owner, Action& action)> call;
};

// A hook the watchdog had to stop is switched off: the frames after it run at speed and the rest of the game goes
// on, with one line for the stop.
class RunawayHookTest : public RunawayScriptTest, public ::testing::WithParamInterface<RunawayHook>
{
};

TEST_P(RunawayHookTest, IsStoppedOnceAndNotCalledAgain)
{
    const RunawayHook& hook = GetParam();
    world.workspace.WriteText(std::string("Data/script/") + hook.script + ".lua", hook.text);
    world.workspace.WriteText("Data/script/as_tick.lua", "function update(dt) record('tick') end");
    Health health;
    CircleCollider collider;
    Action runaway;
    Action tick;
    tick.SetScript("tick");
    const std::string shortName = std::string(hook.script).substr(3);
    if (hook.script[0] == 'h')
        health.SetScript(shortName);
    else if (hook.script[0] == 'c')
        collider.SetCollisionScript(shortName);
    else
        runaway.SetScript(shortName);
    Component& owner = hook.script[0] == 'h' ? static_cast<Component&>(health) : collider;

    for (int frame = 0; frame < 5; ++frame)
    {
        hook.call(owner, runaway);
        tick.CallUpdate(0.016f);
    }
    EXPECT_EQ(world.Take(), (Texts{hook.what, "tick", "tick", "tick", "tick", "tick"}));
    const Texts lines = world.TraceLines();
    EXPECT_EQ(CountContaining(lines, "script timed out"), 1u);
    EXPECT_EQ(CountContaining(lines, "switched off after the watchdog stopped it"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Holders, RunawayHookTest,
    ::testing::Values(
        RunawayHook{"action update", "as_spin", "function update(dt) record('action update') while true do end end",
                    [](Component&, Action& action) { action.CallUpdate(0.016f); }},
        RunawayHook{"collider onStart", "cs_spin",
                    "function onStart(id) record('collider onStart') while true do end end",
                    [](Component& owner, Action&) { static_cast<Collider&>(owner).CallOnStart(3); }},
        RunawayHook{"collider onStay", "cs_spin",
                    "function onStay(dt, id) record('collider onStay') while true do end end",
                    [](Component& owner, Action&) { static_cast<Collider&>(owner).CallOnStay(0.016f, 3); }},
        RunawayHook{"health onDmg", "hs_spin", "function onDmg() record('health onDmg') while true do end end",
                    [](Component& owner, Action&) { static_cast<Health&>(owner).CallHook(Health::OnDmg); }}),
    CaseName());

// The collector runs finalizers with hooks off; the watchdog still stops one that never ends, with the same line
// as a stopped hook, and the next frame runs.
TEST_F(RunawayScriptTest, AFinalizerThatNeverEndsIsStopped)
{
    world.workspace.WriteText("Data/script/as_hoard.lua", R"(
function update(dt)
    setmetatable({}, {__gc = function() record('finalizer') while true do end end})
    setmetatable({}, {__gc = function() record('second finalizer') end})
end
)");
    world.workspace.WriteText("Data/script/as_tick.lua", "function update(dt) record('tick') end");
    Action hoard;
    hoard.SetScript("hoard");
    Action tick;
    tick.SetScript("tick");
    hoard.CallUpdate(0.016f);
    world.lua->CollectGarbage();
    tick.CallUpdate(0.016f);
    Texts ran = world.Take();
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, (Texts{"finalizer", "second finalizer", "tick"}));
    const Texts lines = world.TraceLines();
    EXPECT_EQ(CountContaining(lines, "as_hoard.lua:3: script timed out"), 1u);
    // A finalizer that ends, and what it returns, are as they were.
    EXPECT_TRUE(world.Run("done = 0 local mt = {__gc = function(t) done = t.n end} "
                          "setmetatable({n = 5}, mt) collectgarbage() assert(done == 5) "
                          "assert(pcall(getmetatable(setmetatable({}, mt)).__gc, {n = 6})) assert(done == 6)"));
}

// Lua holds at most its limit: a hook that grows a table without end fails with Lua's own error, traced once,
// and what runs beside it goes on. A C++ allocation that fails inside a bound function is the same error.
TEST_F(RunawayScriptTest, AMemoryBombFailsItsHookAndTheGameGoesOn)
{
    // Far above what the growing takes, so only the limit can stop it.
    LuaInterpreter::SetCallTimeout(std::chrono::milliseconds(60000));
    LuaTable::Globals(world.State()).Function("allocate", []() -> int { throw std::bad_alloc(); });
    EXPECT_TRUE(world.Run("local ok, message = pcall(allocate) assert(message == 'not enough memory', message)"));

    void* allocator = nullptr;
    lua_getallocf(world.State(), &allocator);
    static_cast<LuaAllocator*>(allocator)->SetLimit(64u << 20);
    world.workspace.WriteText("Data/script/as_bomb.lua", R"(
rows = {}
function update(dt)
    for i = 1, 300000 do rows[#rows + 1] = {i} end
    record('grown')
end
)");
    world.workspace.WriteText("Data/script/as_tick.lua", "function update(dt) record('tick') end");
    Action bomb;
    bomb.SetScript("bomb");
    Action tick;
    tick.SetScript("tick");
    for (int frame = 0; frame < 6; ++frame)
    {
        bomb.CallUpdate(0.016f);
        tick.CallUpdate(0.016f);
    }
    const Texts ran = world.Take();
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "tick"), 6);
    EXPECT_LT(std::count(ran.begin(), ran.end(), "grown"), 6);
    EXPECT_EQ(CountContaining(world.TraceLines(), "as_bomb update: not enough memory"), 1u);
    EXPECT_LE(static_cast<LuaAllocator*>(allocator)->GetInUse(), std::size_t(64u << 20));
}

struct RefusedScript
{
    const char* what;
    std::function<void(TempWorkspace& workspace, const std::string& path)> make;
    const char* traced;
};

// A script file must be Lua text in a regular file: precompiled code (which Lua does not check, so a damaged
// chunk crashes it) and a folder in its place are refused with a line, and the holder goes on without them.
class RefusedScriptTest : public RunawayScriptTest, public ::testing::WithParamInterface<RefusedScript>
{
};

TEST_P(RefusedScriptTest, IsTracedAndNotRun)
{
    const RefusedScript& refused = GetParam();
    refused.make(world.workspace, "Data/script/as_odd.lua");
    Action action;
    EXPECT_THROW(action.SetScript("odd"), LuaError);
    EXPECT_FALSE(action.GetScript().HasEnvironment());
    EXPECT_TRUE(world.Take().empty());
    EXPECT_EQ(CountContaining(world.TraceLines(), refused.traced), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedScriptTest,
    ::testing::Values(RefusedScript{"precompiled",
                                    [](TempWorkspace& workspace, const std::string& path)
                                    { workspace.WriteText(path, Precompiled()); },
                                    "Refused Precompiled Script: as_odd"},
                      RefusedScript{"precompiled after a comment line",
                                    [](TempWorkspace& workspace, const std::string& path)
                                    { workspace.WriteText(path, "#!/usr/bin/lua\n" + Precompiled()); },
                                    "Refused Precompiled Script: as_odd"},
                      RefusedScript{"damaged precompiled",
                                    [](TempWorkspace& workspace, const std::string& path)
                                    {
                                        std::string bytes = Precompiled();
                                        std::fill(bytes.begin() + 40, bytes.end(), '\xff');
                                        workspace.WriteText(path, bytes);
                                    },
                                    "Refused Precompiled Script: as_odd"},
                      RefusedScript{"a folder",
                                    [](TempWorkspace& workspace, const std::string& path)
                                    { std::filesystem::create_directories(workspace.Root() / path); },
                                    "Script Is Not a File: ./Data/script/as_odd.lua"},
                      // Scripts are held to the size of any game file, before a byte is read.
                      RefusedScript{"larger than any game file",
                                    [](TempWorkspace& workspace, const std::string& path)
                                    {
                                        workspace.WriteText(path, "");
                                        std::filesystem::resize_file(workspace.Root() / path,
                                                                     FileDirectory::MaxFileBytes + 1);
                                    },
                                    "Refused File Larger Than 268435456 Bytes: ./Data/script/as_odd.lua ("},
                      // A file whose size says nothing of what it holds, as one that grows while read: the
                      // kernel's page map says it is empty and reads on for gigabytes. The read stops at the limit.
                      RefusedScript{"growing past the limit while read",
                                    [](TempWorkspace& workspace, const std::string& path)
                                    {
                                        std::filesystem::create_directories((workspace.Root() / path).parent_path());
                                        std::filesystem::create_symlink("/proc/self/pagemap", workspace.Root() / path);
                                    },
                                    "Refused File Larger Than 268435456 Bytes: ./Data/script/as_odd.lua (it grew "
                                    "while read)"}),
    CaseName());

// Nor can a script reach precompiled code another way: load, loadfile, dofile and require read text only.
TEST_F(RunawayScriptTest, NoLoaderRunsPrecompiledCode)
{
    world.workspace.WriteText("Data/script/compiled.lua", Precompiled());
    world.workspace.WriteText("Data/script/plain.lua", "record('plain') return 4");
    world.workspace.WriteText("Data/script/global.lua", "#!/usr/bin/lua\nset = 5 return set");
    const LuaResult result = world.Run(R"(
package.path = './Data/script/?.lua'
local file = io.open('./Data/script/compiled.lua', 'rb')
local bytes = file:read('a')
file:close()
local chunk, message = load(bytes)
assert(chunk == nil)
record(message)
assert(load(bytes, 'c', 'b') == nil)
assert(loadfile('./Data/script/compiled.lua', 'bt') == nil)
record(select(2, pcall(dofile, './Data/script/compiled.lua')))
record(select(2, pcall(require, 'compiled')))
assert(dofile('./Data/script/plain.lua') == 4)
assert(loadfile('./Data/script/plain.lua')() == 4)
assert(require('plain') == 4)
assert(load('return ...', 'x', 't', {})(7) == 7)
local environment = {}
assert(loadfile('./Data/script/global.lua', 't', environment)() == 5)
assert(environment.set == 5 and set == nil)
)");
    EXPECT_TRUE(result) << result.message;
    const Texts recorded = world.Take();
    ASSERT_EQ(recorded.size(), 6u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NE(recorded[i].find("attempt to load a binary chunk"), std::string::npos) << recorded[i];
    EXPECT_EQ(Texts(recorded.begin() + 3, recorded.end()), (Texts{"plain", "plain", "plain"}));
}

// No loader waits on what is not a regular file. Standard input (here an open pipe nothing is written to, as when
// the game is started from another program) is refused to dofile and loadfile with no file name, with the line of
// any other such file; require passes over a FIFO among its candidates, Lua files and C libraries alike, without
// opening it.
TEST_F(RunawayScriptTest, NoLoaderWaitsOnStandardInputOrAFifo)
{
    const std::filesystem::path scripts = world.workspace.Root() / "Data" / "script";
    world.workspace.WriteText("Data/script/plain.lua", "record('plain') return 4");
    world.workspace.WriteText("Data/script/native.so", "not a library");
    std::filesystem::create_directories(scripts / "fifo");
    for (const char* name : {"plain.lua", "piped.lua", "native.so"})
        ASSERT_EQ(::mkfifo((scripts / "fifo" / name).c_str(), 0644), 0);
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const std::filesystem::path recorded = world.workspace.Root() / "recorded.txt";
    ChildProcess game(
        [&]
        {
            ::dup2(input[0], STDIN_FILENO);
            const LuaResult result = world.Run(R"(
local chunk, message = loadfile()
record(tostring(chunk))
record(message)
record(select(2, pcall(dofile)))
package.path = './Data/script/fifo/?.lua;./Data/script/?.lua'
record(tostring(require('plain')))
record(package.searchpath('plain', package.path))
record(select(2, pcall(require, 'piped')))
package.path = ''
package.cpath = './Data/script/fifo/?.so;./Data/script/?.so'
record(select(2, pcall(require, 'native')))
record(package.cpath)
record(select(2, pcall(require, 'native.part')))
)");
            std::ofstream out(recorded);
            for (const std::string& text : world.Take())
                out << text << "\n---\n";
            if (!result)
                out << result.message;
            return result ? 0 : 1;
        });
    EXPECT_TRUE(game.Succeeds(std::chrono::seconds(60))) << "a loader waited on standard input or a FIFO";
    ::close(input[1]);
    Texts texts;
    const std::string all = world.workspace.ReadText(recorded);
    for (std::size_t start = 0, end; (end = all.find("\n---\n", start)) != std::string::npos; start = end + 5)
        texts.push_back(all.substr(start, end - start));
    ASSERT_EQ(texts.size(), 10u) << all;
    const std::string refused = "cannot read stdin: refused (not a regular file, or too large)";
    EXPECT_EQ(Texts(texts.begin(), texts.begin() + 6),
              (Texts{"nil", refused, refused, "plain", "4", "./Data/script/plain.lua"}));
    EXPECT_NE(texts[6].find("module 'piped' not found:"), std::string::npos) << texts[6];
    EXPECT_NE(texts[6].find("no file './Data/script/fifo/piped.lua'"), std::string::npos) << texts[6];
    // The C library found after the FIFO is loaded from that file alone (and fails, being none), and the path is
    // the script's again afterwards; the root searcher looks for "native" the same way.
    EXPECT_NE(texts[7].find("error loading module 'native' from file './Data/script/native.so'"), std::string::npos)
        << texts[7];
    EXPECT_EQ(texts[8], "./Data/script/fifo/?.so;./Data/script/?.so");
    EXPECT_NE(texts[9].find("error loading module 'native.part' from file './Data/script/native.so'"),
              std::string::npos)
        << texts[9];
    EXPECT_EQ(CountContaining(world.TraceLines(), "Refused File That Is Not a Regular File: stdin"), 2u);
}
} // namespace
