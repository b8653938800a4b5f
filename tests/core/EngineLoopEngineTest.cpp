/*
 * Checks the engine's system list and the trace lines it writes for each phase. The engine must
 * hold twenty-seven distinct systems in a fixed order, and each of Initialize, Update, Render and
 * Terminate must trace one line per system in that order. Other tests check that shutdown clears
 * the singletons, that a trace file that cannot be opened is skipped without output, that a failed
 * start still initialises and terminates every system but runs no frame, and that frames traced
 * before a SIGABRT stay in the file. Prefixed builds the lines expected for one phase, and
 * LoopLines keeps only the phase lines out of a trace.
 */
#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/Engine.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/System.h"
#include "game/GameAssembly.h"
#include "support/EngineFixture.h"

namespace
{
// The trace names of the 27 systems in list order; unnamed systems carry the base name.
const std::vector<std::string> kSystemNames = {
    "MessageSystem",    "PlatformSystem", "InputSystem",    "SceneSystem",  "System",       "BehaviorSystem",
    "CollisionSystem",  "PhysicsSystem",  "System",         "HealthSystem", "CameraSystem", "AudioSystem",
    "System",           "System",         "GraphicsSystem", "System",       "System",       "System",
    "System",           "System",         "TimeSystem",     "System",       "System",       "EditorSystem",
    "ComponentManager", "System",         "System",
};

// One line per system, prefix then name in list order: the block one phase writes.
std::vector<std::string> Prefixed(const std::string& prefix)
{
    std::vector<std::string> lines;
    for (const std::string& name : kSystemNames)
        lines.push_back(prefix + name);
    return lines;
}

// Only the loop's own lines: scene loading and the systems' own reports come between them.
std::vector<std::string> LoopLines(const std::vector<std::string>& trace)
{
    std::vector<std::string> lines;
    for (const std::string& line : trace)
    {
        for (const char* prefix : {"Initialize: ", "Update: ", "Render: ", "Terminate: "})
        {
            // A search anchored at position 0 tests for a prefix; the four prefixes cannot both
            // match, so each line is kept at most once.
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        }
    }
    return lines;
}

std::vector<std::string> Slice(const std::vector<std::string>& lines, std::size_t from, std::size_t count)
{
    // A range past the end gives an empty list, so the comparison fails with a readable difference
    // instead of reading out of bounds.
    if (from + count > lines.size())
        return {};
    return {lines.begin() + static_cast<std::ptrdiff_t>(from),
            lines.begin() + static_cast<std::ptrdiff_t>(from + count)};
}
} // namespace

class EngineLoopEngineTest : public EngineFixture
{
};

TEST_F(EngineLoopEngineTest, ListsTheTwentySevenSystemsOnceEachInTheirFixedOrder)
{
    StartEngine();
    const auto& systems = engine->GetSystems();
    // Twenty-seven systems, one per name.
    ASSERT_EQ(systems.size(), kSystemNames.size());
    for (std::size_t i = 0; i < systems.size(); ++i)
    {
        // The position is reported counting from one.
        EXPECT_EQ(systems[i]->GetName(), kSystemNames[i]) << "position " << i + 1;
        // Pointer comparison against every earlier entry shows that no system is listed twice.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(systems[i], systems[j]);
    }
}

TEST_F(EngineLoopEngineTest, TraceShowsInitializeOneFrameAndTerminateInListOrder)
{
    // A SwitchScene without a name stops the scene system, so the loop's stop test ends the run after one frame.
    StartEngine();
    MessageSystem::PostMessage(new SwitchScene(""));
    // Returns after the one frame, once the loop sees the scene system has stopped.
    engine->Run();
    StopEngine();

    const std::vector<std::string> lines = LoopLines(TraceLines());
    // One block each for Initialize, one Update, one Render and Terminate: 4 × 27 = 108 lines.
    ASSERT_EQ(lines.size(), 4 * kSystemNames.size());
    EXPECT_EQ(Slice(lines, 0, 27), Prefixed("Initialize: "));
    EXPECT_EQ(Slice(lines, 27, 27), Prefixed("Update: "));
    EXPECT_EQ(Slice(lines, 54, 27), Prefixed("Render: "));
    EXPECT_EQ(Slice(lines, 81, 27), Prefixed("Terminate: "));
}

TEST_F(EngineLoopEngineTest, ShutDownClearsTheSingletonsAndAllowsAFreshEngine)
{
    StartEngine();
    StopEngine();
    // After StopEngine no engine instance remains.
    EXPECT_EQ(Engine::InstanceIfCreated(), nullptr);

    StartEngine();
    // A second engine builds the full list again.
    EXPECT_EQ(engine->GetSystems().size(), kSystemNames.size());
}

TEST(EngineTraceEngineTest, RunsWithoutATraceFileWhenItCannotBeOpened)
{
    TempWorkspace workspace("minimal");
    // A directory in the way makes the trace file impossible to open.
    std::filesystem::create_directory(workspace.Root() / "Trace.log");
    // Captures standard output to show that the failure to open the trace file prints nothing.
    testing::internal::CaptureStdout();
    Engine* engine = Engine::GetInstance();
    AssembleSystems(*engine);
    engine->InitializeSystems();
    // A whole frame runs with no trace file.
    engine->RunFrame();
    delete engine;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The directory is still there, so the engine did not replace it.
    EXPECT_TRUE(std::filesystem::is_directory(workspace.Root() / "Trace.log"));
}

TEST(EngineStartUpEngineTest, AFailedInitializeStillInitialisesEverySystemAndRunsNoFrame)
{
    // No Data folder: the file directory refuses to start, so the engine stops in an orderly way.
    TempWorkspace workspace;
    Engine* engine = Engine::GetInstance();
    AssembleSystems(*engine);
    // Initialize reports failure and leaves the engine not running.
    EXPECT_FALSE(engine->InitializeSystems());
    EXPECT_FALSE(engine->IsRunning());
    // The reason a failed start gives: the first system that failed, with the line it traced.
    const std::string failure = engine->GetStartFailure();
    // Run on an engine that is not running: the trace check below shows it runs no frame.
    engine->Run();
    delete engine;

    // The reason takes the form of the system name, then ": ", then the line that system traced.
    const std::size_t colon = failure.find(": ");
    ASSERT_NE(colon, std::string::npos) << failure;
    const std::vector<std::string> lines = workspace.TraceLines();
    // Finds the traced line the reason quotes.
    const auto traced = std::find(lines.begin(), lines.end(), failure.substr(colon + 2));
    ASSERT_NE(traced, lines.end()) << failure;
    // The search starts at that line, so the failing system's Initialize line must come at or
    // after it.
    EXPECT_NE(std::find(traced, lines.end(), "Initialize: " + failure.substr(0, colon)), lines.end())
        << "the failing system's line comes before its Initialize line";

    const std::vector<std::string> loopLines = LoopLines(workspace.TraceLines());
    std::vector<std::string> expected = Prefixed("Initialize: ");
    const std::vector<std::string> terminate = Prefixed("Terminate: ");
    expected.insert(expected.end(), terminate.begin(), terminate.end());
    // Only an Initialize block followed by a Terminate block: 54 lines, every system initialised
    // despite the failure, and no Update or Render.
    EXPECT_EQ(loopLines, expected);
}

TEST(EngineTraceEngineTest, AnEngineKilledWithSIGABRTLeavesEveryFrameBeforeItInTheTrace)
{
    constexpr int kFrames = 3;
    TempWorkspace workspace("minimal");
    // A pipe through which the child tells the parent that its frames are done.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The engine runs in a child process so the signal kills only the child, not the test.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child engine runs its frames, tells the parent, then hangs until it is killed.
        close(ready[0]);
        Engine* engine = Engine::GetInstance();
        AssembleSystems(*engine);
        engine->InitializeSystems();
        for (int i = 0; i < kFrames; ++i)
            engine->RunFrame();
        const char done = 1;
        if (write(ready[1], &done, 1) != 1)
            _exit(2);
        for (;;)
            pause();
    }
    // With the parent's write end closed, the read gets end-of-file if the child dies before
    // writing, instead of blocking forever.
    close(ready[1]);
    char done = 0;
    const bool childReady = read(ready[0], &done, 1) == 1;
    close(ready[0]);
    // The kill and the wait come before any assertion, so the child is always reaped even when it
    // never became ready.
    kill(child, SIGABRT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(childReady);
    // The child ended by a signal, not by exiting.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);

    // Expected: one Initialize block, then an Update block and a Render block for each of the
    // three frames, 27 + 3 × 54 = 189 lines, and no Terminate block.
    const std::vector<std::string> lines = LoopLines(workspace.TraceLines());
    std::vector<std::string> expected = Prefixed("Initialize: ");
    const std::vector<std::string> update = Prefixed("Update: ");
    const std::vector<std::string> render = Prefixed("Render: ");
    for (int i = 0; i < kFrames; ++i)
    {
        expected.insert(expected.end(), update.begin(), update.end());
        expected.insert(expected.end(), render.begin(), render.end());
    }
    EXPECT_EQ(lines, expected);
}
