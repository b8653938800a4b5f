/*
 * Runs the engine on the shortrun fixture with a fake clock and checks two things: that the engine
 * assembles its systems in one fixed class order, and that a scripted 16-frame run prints exactly
 * a recorded trace. SetUp copies the transition scene and the three fade scripts into the
 * workspace, links the shader folder, and routes TimeSystem's clock to the fixture's ticks
 * counter. TearDown clears that clock after the base teardown. RunTrace advances ticks before each
 * Step, stops the engine and drops the per-frame Update and Render lines, so the comparison covers
 * loading, scene switches, script output and shutdown.
 */
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "core/Engine.h"
#include "core/System.h"
#include "core/TimeSystem.h"
#include "support/EngineFixture.h"

namespace
{
namespace fs = std::filesystem;

// The systems by class, in list order: the trace names leave most of them plain "System".
const std::vector<std::string> kSystemClasses = {
    "MessageSystem",   "PlatformSystem",   "InputSystem",      "SceneSystem",   "AnimationSystem", "BehaviorSystem",
    "CollisionSystem", "PhysicsSystem",    "AttachmentSystem", "HealthSystem",  "CameraSystem",    "AudioSystem",
    "BackgroundSystem", "ParticleSystem",  "GraphicsSystem",   "DebugSystem",   "PRNG",            "ButtonSelectSystem",
    "UISystem",        "SpawnSystem",      "TimeSystem",       "CheatSystem",   "FileDirectory",   "EditorSystem",
    "ComponentManager", "ScoreSystem",     "DialogueSystem",
};

// Gets the dynamic class of a system through typeid and demangles it with the Itanium ABI call, so
// the name is spelled like the entries of kSystemClasses. When demangling fails (status not 0 or a
// null result), the raw mangled name is returned instead, and the order check then reports a
// mismatch rather than crashing.
std::string ClassName(const System& system)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(system).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(system).name();
    // The demangler allocates its buffer with malloc, so it is released with free; free on the
    // null result of a failed call does nothing.
    std::free(demangled);
    return name;
}

// The whole trace of the run but the loop lines, recorded from the engine as it is: a change in what the engine, the
// scene system or the scripts do, or in which order, shows here.
const std::vector<std::string> kExpectedTrace = {
    "Failed to Open File to Read: AssetLibrary.json",
    "Initialize: MessageSystem",
    "Failed to Open File to Read: sys_PlatformSystem.json",
    "Initialize: PlatformSystem",
    "Failed to Open File to Read: sys_InputSystem.json",
    "Initialize: InputSystem",
    "Building Object From File: scene",
    "Building Object From Stream: entity",
    "Building Object From Stream: actionList",
    "Building Object From Stream: action",
    "Loading in LUA File: as_shortRunner",
    "Building Object From Stream: transform",
    "Building Object From Stream: entity",
    "Building Object From Stream: actionList",
    "Building Object From Stream: action",
    "Loading in LUA File: as_shortRunner",
    "Building Object From Stream: transform",
    "Initialize: SceneSystem",
    "Initialize: System",
    "Initialize: BehaviorSystem",
    "Initialize: CollisionSystem",
    "Initialize: PhysicsSystem",
    "Initialize: System",
    "Initialize: HealthSystem",
    "Initialize: CameraSystem",
    "Failed to Open File to Read: sys_AudioSystem.json",
    "Initialize: AudioSystem",
    "Initialize: System",
    "Initialize: System",
    "Initialize: GraphicsSystem",
    "Initialize: System",
    "Initialize: System",
    "Initialize: System",
    "Initialize: System",
    "Initialize: System",
    "Initialize: TimeSystem",
    "Initialize: System",
    "Initialize: System",
    "Initialize: EditorSystem",
    "Initialize: ComponentManager",
    "Failed to Open File to Read: sys_HighScores.json",
    "Initialize: System",
    "Failed to Open File to Read: sys_DialogueSystem.json",
    "Initialize: System",
    "Runner init",
    "Runner update 1",
    "Bystander init",
    "Bystander update 1",
    "Runner update 2",
    "Building Object From File: scene",
    "Building Object From Stream: entity",
    "Building Object From Stream: actionList",
    "Building Object From Stream: action",
    "Loading in LUA File: as_shortFader",
    "Bystander update 2",
    "Switching Scenes: Next(Next)",
    "Fader update 1",
    "Building Object From File: scene",
    "Building Object From Stream: entity",
    "Building Object From Stream: actionList",
    "Loading in LUA File: as_fadeOut",
    "Loading in LUA File: as_fadeIn",
    "Loading in LUA File: as_removeScene",
    "Fader update 2",
    "Fader update 3",
    "Fader update 4",
    "Fader update 5",
    "Fader update 6",
    "Fader update 7",
    "Building Object From File: scene",
    "Building Object From Stream: entity",
    "Building Object From Stream: actionList",
    "Building Object From Stream: action",
    "Loading in LUA File: as_shortRunner",
    "Closer init",
    "Closer update 1",
    "Closer update 2",
    "Closer update 3",
    "Closer update 4",
    "Closer update 5",
    "Closer update 6",
    "Closer update 7",
    "Terminate: MessageSystem",
    "Terminate: PlatformSystem",
    "Terminate: InputSystem",
    "Terminate: SceneSystem",
    "Terminate: System",
    "Terminate: BehaviorSystem",
    "Terminate: CollisionSystem",
    "Terminate: PhysicsSystem",
    "Terminate: System",
    "Terminate: HealthSystem",
    "Terminate: CameraSystem",
    "Terminate: AudioSystem",
    "Terminate: System",
    "Terminate: System",
    "Terminate: GraphicsSystem",
    "Terminate: System",
    "Terminate: System",
    "Terminate: System",
    "Terminate: System",
    "Terminate: System",
    "Terminate: TimeSystem",
    "Terminate: System",
    "Terminate: System",
    "Terminate: EditorSystem",
    "Terminate: ComponentManager",
    "Terminate: System",
    "Terminate: System",
};

// Two entities with scripts on a splash scene; the runner switches to "Next", whose fader fades it out into "Last"
// through the game's own transition scripts. The clock advances 20 ms a frame, so every run traces the same.
class ScriptedRunEngineTest : public EngineFixture
{
protected:
    std::string FixtureName() const override { return "shortrun"; }

    void SetUp() override
    {
        EngineFixture::SetUp();
        // The fader's switch loads the game's own transition scene and its fade and remove
        // scripts, so those are copied in from the source tree rather than kept as fixture copies.
        workspace->CopyFixtureFile("transition", "Data/scn_TransitionOut&In.json");
        fs::create_directories(workspace->Root() / "Source");
        // Shaders are linked, not copied; the Source folder is created first because
        // create_directory_symlink does not create missing parent folders.
        fs::create_directory_symlink(fs::path(QUARRELWICK_SOURCE_DIR) / "Source" / "Shaders",
                                     workspace->Root() / "Source" / "Shaders");
        for (const char* name : {"as_fadeOut.lua", "as_fadeIn.lua", "as_removeScene.lua"})
            fs::copy_file(fs::path(QUARRELWICK_SOURCE_DIR) / "Data" / "script" / name,
                          workspace->Root() / "Data" / "script" / name);
        // The engine clock now returns ticks, so frame times depend only on the loop in RunTrace
        // and every run traces the same; the lambda captures this, so the clock must be cleared
        // before the fixture is destroyed.
        TimeSystem::SetClock([this]() { return ticks; });
    }

    void TearDown() override
    {
        EngineFixture::TearDown();
        // Cleared only after the base teardown, so the lambda holding this stays in place until
        // the base teardown has run.
        TimeSystem::SetClock(nullptr);
    }

    // Every line but the per-frame loop lines, which only repeat the initialisation order.
    std::vector<std::string> RunTrace()
    {
        StartEngine();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            // Ticks start at 1000 and grow 20 per frame, so 16 frames end at 1320, 320 ms of
            // engine time after the start.
            ticks += 20;
            Step();
        }
        StopEngine();
        std::vector<std::string> lines;
        for (const std::string& line : TraceLines())
        {
            // rfind with position 0 tests only the prefix: it returns 0 exactly when the line
            // starts with the text, so only lines beginning with Update or Render are dropped.
            if (line.rfind("Update: ", 0) != 0 && line.rfind("Render: ", 0) != 0)
                lines.push_back(line);
        }
        return lines;
    }

    // Enough frames for the runner's switch to Next, the fader's seven updates and the closer's
    // seven updates in the expected trace.
    static constexpr int kFrames = 16;
    // Starts above zero and only grows; read by the clock lambda installed in SetUp.
    std::uint64_t ticks = 1000;
};
} // namespace

TEST_F(ScriptedRunEngineTest, AssemblesTheSystemsInTheirFixedOrder)
{
    StartEngine();
    std::vector<std::string> classes;
    // StartEngine must run first so GetSystems holds the assembled list; classes are compared
    // because most trace names read only System.
    for (const System* system : engine->GetSystems())
        classes.push_back(ClassName(*system));
    EXPECT_EQ(classes, kSystemClasses);
}

TEST_F(ScriptedRunEngineTest, TracesTheSameLinesInTheSameOrderAsBefore)
{
    // Both the scene flow and the system order are covered in one comparison: any added, removed
    // or reordered line fails it.
    const std::vector<std::string> lines = RunTrace();
    EXPECT_EQ(lines, kExpectedTrace);
}
