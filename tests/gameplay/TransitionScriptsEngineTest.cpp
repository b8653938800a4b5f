/*
 * Runs the game's transition scripts inside a started engine, using the scene set of the fixture
 * named transition. The engine clock is replaced by a counter that each Frame advances by 20
 * before stepping. One test pushes fadeOut, fadeIn and removeScene onto the Transitioner's
 * ActionList directly; the other only posts a fading ReplaceScene message. Both step at most 60
 * frames until one scene remains, then expect Next to be the sole and current scene with a clean
 * trace.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/Entity.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/Scene.h"
#include "core/SceneSystem.h"
#include "core/TimeSystem.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "support/EngineFixture.h"
#include "ui/UIActions.h"

namespace
{
namespace fs = std::filesystem;

// The game's own transition scripts from ./Data/script/, run on the "Transitioner" of a small scene set:
// SplashScreen is replaced by Next through fadeOut, fadeIn and removeScene, as a fading ReplaceScene sets up.
class TransitionScriptsEngineTest : public EngineFixture
{
protected:
    std::string FixtureName() const override { return "transition"; }

    void SetUp() override
    {
        EngineFixture::SetUp();
        // The scripts are copied from the source tree into the workspace before StartEngine, so
        // the running engine finds them under Data/script when they are pushed.
        for (const char* name : {"as_fadeOut.lua", "as_fadeIn.lua", "as_removeScene.lua"})
            fs::copy_file(fs::path(QUARRELWICK_SOURCE_DIR) / "Data" / "script" / name,
                          workspace->Root() / "Data" / "script" / name);
        // The clock is installed before the engine starts, so every frame time the engine measures
        // comes from ticks.
        TimeSystem::SetClock([this]() { return ticks; });
        StartEngine();
    }

    void TearDown() override
    {
        EngineFixture::TearDown();
        // Restores the default clock so the lambda, which captures this, is not called after the
        // fixture is gone.
        TimeSystem::SetClock(nullptr);
    }

    void Frame()
    {
        // The clock moves before Step, so every frame after the first sees a delta of 20.
        ticks += 20;
        Step();
    }

    std::vector<std::string> SceneNames() const
    {
        std::vector<std::string> names;
        for (const Scene* scene : SceneSystem::GetInstance()->GetScenes())
            names.push_back(scene->GetName());
        return names;
    }

    std::uint64_t ticks = 0;
};

TEST_F(TransitionScriptsEngineTest, FadeOutReplacesFadeInFinishesAndRemoveSceneCleansUp)
{
    ASSERT_TRUE(engine->IsRunning());
    SceneSystem* scenes = SceneSystem::GetInstance();
    scenes->LoadScene(SceneSystem::TransitionScene);
    Entity* transitioner = scenes->GetEntityByName("Transitioner");
    ASSERT_NE(transitioner, nullptr);
    auto* list = ComponentManager::GetInstance()->Get<ActionList>(transitioner->GetId());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->PushBackScript("fadeOut", {0.1f, false, true, "Next", "SplashScreen", false}), nullptr);
    ASSERT_NE(list->PushBackScript("fadeIn", {0.1f, false}), nullptr);
    ASSERT_NE(list->PushBackScript("removeScene", {SceneSystem::TransitionScene, 0.05f, true}), nullptr);
    EXPECT_EQ(SceneNames(), (std::vector<std::string>{SceneSystem::TransitionScene, "SplashScreen"}));

    // Two frames: the first sees no frame time yet, the second 20 ms: the fade is not over.
    Frame();
    Frame();
    EXPECT_EQ(SceneNames(), (std::vector<std::string>{SceneSystem::TransitionScene, "SplashScreen"}));

    bool replaced = false;
    // The 60-frame cap ends the loop if the transition never finishes, so a failure shows in the
    // expectations below rather than as a hang.
    for (int i = 0; i < 60 && SceneNames().size() != 1; ++i)
    {
        Frame();
        // Records the middle state, where Next has replaced SplashScreen but the transition scene
        // is still loaded.
        replaced = replaced || (SceneNames().size() == 2 && SceneNames()[1] == "Next");
    }
    EXPECT_TRUE(replaced);
    EXPECT_EQ(SceneNames(), (std::vector<std::string>{"Next"}));
    EXPECT_EQ(CurrentSceneName, "Next");
    EXPECT_TRUE(engine->IsRunning());
    for (const std::string& line : TraceLines())
        EXPECT_EQ(line.find("Script Error"), std::string::npos) << line;
}

TEST_F(TransitionScriptsEngineTest, AFadingReplaceSceneRunsEndToEnd)
{
    ASSERT_TRUE(engine->IsRunning());
    // Posting alone already brings in the transition scene, as the names checked right after show
    // before any frame runs.
    MessageSystem::PostMessage(
        new ReplaceScene("Next", "SplashScreen", 0.1f, glm::vec4(0, 0, 0, 1), true, false, false));
    EXPECT_EQ(SceneNames(), (std::vector<std::string>{SceneSystem::TransitionScene, "SplashScreen"}));
    for (int i = 0; i < 60 && SceneNames().size() != 1; ++i)
        Frame();
    EXPECT_EQ(SceneNames(), (std::vector<std::string>{"Next"}));
    EXPECT_EQ(CurrentSceneName, "Next");
    // Any trace line containing failed fails the test and is printed with the failure.
    for (const std::string& line : TraceLines())
        EXPECT_EQ(line.find("failed"), std::string::npos) << line;
}
} // namespace
