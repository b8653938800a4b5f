// Starts the real engine with all 27 systems in a temporary working directory and steps it frame by frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempWorkspace.h"

class Engine;

class EngineFixture : public ::testing::Test
{
protected:
    // The fixture folder under tests/fixtures copied in as the working directory.
    virtual std::string FixtureName() const { return "minimal"; }

    void SetUp() override;
    void TearDown() override;

    // Engine::GetInstance, the 27 systems, their Initialize pass.
    void StartEngine();
    // One frame of the loop: update pass, stop test, render pass.
    void Step(int frames = 1);
    // Deletes the engine (the whole shut-down) if it is still there.
    void StopEngine();

    Engine* engine = nullptr;
    std::unique_ptr<TempWorkspace> workspace;

    // The lines of Trace.log as written so far.
    std::vector<std::string> TraceLines() const;
};
