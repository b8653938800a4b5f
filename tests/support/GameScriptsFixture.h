// The engine fixture with the game's own scripts from ./Data/script copied beside the fixture's (the fixture's
// files win) and a frame clock that advances 20 ms a frame, so timed scripts run the same on every machine.
#pragma once

#include <cstdint>
#include <filesystem>

#include "core/TimeSystem.h"
#include "support/EngineFixture.h"

class GameScriptsFixture : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        namespace fs = std::filesystem;
        const fs::path scripts = workspace->Root() / "Data" / "script";
        fs::create_directories(scripts);
        for (const fs::directory_entry& file :
             fs::directory_iterator(fs::path(QUARRELWICK_SOURCE_DIR) / "Data" / "script"))
        {
            if (!fs::exists(scripts / file.path().filename()))
                fs::copy_file(file.path(), scripts / file.path().filename());
        }
        TimeSystem::SetClock([this]() { return ticks; });
    }

    void TearDown() override
    {
        EngineFixture::TearDown();
        TimeSystem::SetClock(nullptr);
    }

    void Frame(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            ticks += 20;
            Step();
        }
    }

    std::uint64_t ticks = 0;
};
