#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/Scene.h"
#include "core/TimeSystem.h"
#include "editor/EditorFiles.h"
#include "editor/EditorHarness.h"
#include "platform/InputCodes.h"
#include "ui/UIActions.h"

// The Scene Editor over a run of the game: the "scenes" fixture's MVP, its pause menu and main menu, and a clock
// the test advances 100 ms per engine frame.
class SceneEditorRunEngineTest : public EditorHarness
{
protected:
    std::string FixtureName() const override { return "scenes"; }

    void SetUp() override
    {
        TimeSystem::SetClock([this] { return ticks; });
        EditorHarness::SetUp();
        MessageSystem::PostMessage(new SwitchScene("MVP"));
        // Two frames, so that the frame time the systems receive is no longer the first frame's 0.
        Run(2);
        ASSERT_EQ(Stack(), std::vector<std::string>{"MVP"});
        Frame();
    }

    void TearDown() override
    {
        EditorHarness::TearDown();
        TimeSystem::SetClock(nullptr);
    }

    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            ticks += 100;
            Step();
        }
    }

    void Escape() { MessageSystem::PostMessage(new InputMsg(Scancode::Escape, static_cast<int>(InputState::Pressed))); }

    // The engine's own stop test: the loop ends once the scene system asks it to or its stack is empty. (The engine
    // here runs without a window, so its running flag is already clear.)
    bool GameGoesOn() const { return scenes->IsRunning() && scenes->SceneCount() > 0; }

    std::vector<std::string> Stack() const
    {
        std::vector<std::string> names;
        for (const Scene* scene : scenes->GetScenes())
            names.push_back(scene->GetName());
        return names;
    }

    std::uint64_t ticks = 1000;
};

TEST_F(SceneEditorRunEngineTest, ResumeAfterTheGameUnderThePauseMenuWasRemovedReturnsToTheMainMenu)
{
    Escape();
    ASSERT_EQ(Stack(), (std::vector<std::string>{"Pause", "MVP"}));
    editor->SetVisible(true);
    Pick("Scenes", "MVP");
    Click("Remove Scene");
    ASSERT_EQ(Stack(), std::vector<std::string>{"Pause"});
    editor->SetVisible(false);
    Run(2);
    ASSERT_TRUE(GameGoesOn());

    // What the pause menu's Resume button does.
    UIActions::Unpause(nullptr);
    Run(3);
    EXPECT_TRUE(GameGoesOn());
    EXPECT_EQ(Stack(), std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(CurrentSceneName, "MainMenu");
    EXPECT_TRUE(TraceHas("Nothing Under the Pause Menu: Back to MainMenu"));
}

TEST_F(SceneEditorRunEngineTest, SavingASceneBeingPlayedAsksFirstAndSaysTheRunsStateWillBeWritten)
{
    const std::string question =
        "MVP is being played: the run's state (spawned entities, spent actions) will be written into its file.";
    const std::string before = workspace->ReadText("Data/scn_MVP.json");
    // The run goes on a little before the pause.
    Run(2);
    Escape();
    editor->SetVisible(true);
    Pick("Scenes", "MVP");
    Click("Save Current Scene");
    EXPECT_TRUE(Shown(question));
    EXPECT_EQ(workspace->ReadText("Data/scn_MVP.json"), before);
    Click("Cancel", 0, question);
    EXPECT_EQ(workspace->ReadText("Data/scn_MVP.json"), before);
    EXPECT_FALSE(TraceHas("Serilzation of File: MVP.json"));

    Click("Save Active Scene");
    EXPECT_TRUE(Shown(question)) << "every save of the scene asks";
    Click("Save Anyway");
    EXPECT_TRUE(TraceHas("Serilzation of File: MVP.json"));
    EXPECT_EQ(EditorFiles::LastResult(), "Saved scn_MVP.json");
}

TEST_F(SceneEditorRunEngineTest, ASceneBuiltInTheEditorIsBeingPlayedOnceGameTimeRunsOnIt)
{
    const std::string question =
        "Level is being played: the run's state (spawned entities, spent actions) will be written into its file.";
    editor->SetVisible(true);
    Pick("Scene Files", "scn_Level.json");
    Click("Build Scene");
    Click("Finish And Add");
    Pick("Scenes", "Level");
    Click("Save Current Scene");
    EXPECT_FALSE(Shown(question)) << "no game time has run on it yet";
    EXPECT_EQ(EditorFiles::LastResult(), "Saved scn_Level.json");
    Run(1);
    Click("Save Current Scene");
    EXPECT_TRUE(Shown(question));
    Click("Cancel", 0, question);
}
