#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "core/Engine.h"
#include "gameplay/Action.h"
#include "scripting/LuaInterpreter.h"
#include "support/EngineFixture.h"

namespace
{
// A quit request reaches a stuck call through SDL's queue: the call ends, and the engine stops.
class RunawayQuitEngineTest : public EngineFixture
{
};

TEST_F(RunawayQuitEngineTest, ClosingTheWindowOrCtrlCEndsAStuckCallAndTheGameQuits)
{
    struct Case
    {
        const char* name;
        void (*request)();
    };
    const Case cases[] = {
        {"window closed",
         []
         {
             SDL_Event quit{};
             quit.type = SDL_QUIT;
             SDL_PushEvent(&quit);
         }},
        {"Ctrl+C", [] { std::raise(SIGINT); }},
    };
    // Far longer than the test may take: only the quit request can end these calls.
    LuaInterpreter::SetCallTimeout(std::chrono::minutes(10));
    workspace->WriteText("Data/script/as_endless.lua", "function update(dt) while true do end end\n");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartEngine();
        Step();
        ASSERT_TRUE(engine->IsRunning());
        {
            Action endless;
            endless.SetScript("endless");
            c.request();
            endless.CallUpdate(0.016f);
        }
        Step();
        EXPECT_FALSE(engine->IsRunning());
        const std::vector<std::string> lines = TraceLines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line)
                                { return line.find("script stopped: the game is quitting") != std::string::npos; }),
                  1);
        StopEngine();
    }
}
} // namespace
