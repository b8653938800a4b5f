/*
 * Runs the whole engine over the "actions" fixture scene and checks, frame by frame, what the
 * action scripts record: hook order, blocking, the effect of the Time scaler on dt, and the
 * PushFront message. SetUp makes the clock read the fixture's ticks and assembles the systems. It
 * then registers the Lua function record in the behaviour system's state, and only after that
 * initialises the systems. Each Frame adds 20 ms, steps once and returns the record calls made
 * during that frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/Entity.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/SceneSystem.h"
#include "core/Time.h"
#include "core/TimeSystem.h"
#include "game/GameAssembly.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/BehaviorSystem.h"
#include "scripting/LuaState.h"
#include "scripting/LuaTable.h"
#include "support/EngineFixture.h"

namespace
{
using Texts = std::vector<std::string>;

// The "actions" scene: "Plain" with a blocking P1 that finishes after two updates and a non-blocking P2; "Slow"
// with one non-blocking action and a Time component; two clones of the archetype "Actor", each with one action
// that finishes after its first update.
class BehaviorSystemEngineTest : public EngineFixture
{
protected:
    std::string FixtureName() const override { return "actions"; }

    void SetUp() override
    {
        EngineFixture::SetUp();
        workspace->CopyFixtureFile("scripts", "Data/script/as_recorder.lua");
        // The engine reads ticks through this clock, so Frame decides how much time passes.
        TimeSystem::SetClock([this]() { return ticks; });
        engine = Engine::GetInstance();
        AssembleSystems(*engine);
        // Before the first scene loads, so its scripts can report from their constructors on.
        LuaTable::Globals(BehaviorSystem::InstanceIfCreated()->GetLuaState()->GetState())
            .Function("record",
                      [this](std::string text, std::optional<double> value) {
                          frame.push_back({std::move(text), value});
                      });
        engine->InitializeSystems();
    }

    void TearDown() override
    {
        EngineFixture::TearDown();
        // Unhooks the clock, whose lambda refers to this fixture.
        TimeSystem::SetClock(nullptr);
    }

    struct Entry
    {
        std::string text;
        std::optional<double> value;
    };

    // One frame with 20 ms on the clock; what the scripts recorded during it.
    std::vector<Entry> Frame()
    {
        frame.clear();
        ticks += 20;
        Step();
        return frame;
    }

    static Texts TextsOf(const std::vector<Entry>& entries)
    {
        Texts texts;
        for (const Entry& entry : entries)
            texts.push_back(entry.text);
        return texts;
    }

    // The dt each label's update received.
    static std::map<std::string, double> Dts(const std::vector<Entry>& entries)
    {
        std::map<std::string, double> dts;
        for (const Entry& entry : entries)
        {
            // Only entries carrying a value, the updates, land here; a label seen twice keeps its
            // last value.
            if (entry.value)
                dts[entry.text] = *entry.value;
        }
        return dts;
    }

    std::uint64_t ticks = 1000;
    std::vector<Entry> frame;
};

TEST_F(BehaviorSystemEngineTest, ActionListsRunFrameByFrameWithBlockingAndTheTimeScaler)
{
    ASSERT_TRUE(engine->IsRunning());
    Entity* slow = SceneSystem::GetInstance()->GetEntityByName("Slow");
    ASSERT_NE(slow, nullptr);
    Time* time = ComponentManager::GetInstance()->Get<Time>(slow->GetId());
    ASSERT_NE(time, nullptr);
    // Slow's updates should now receive half the dt of the Plain actions.
    time->scaler = time->target = time->start = 0.5f;

    const std::vector<Entry> first = Frame();
    // P1 is blocking and holds P2 back; each Actor clone's action runs init, update and exit in
    // one pass.
    EXPECT_EQ(TextsOf(first), (Texts{"P1 init", "P1 update", "S init", "S update", "C init", "C update", "C exit",
                                     "C init", "C update", "C exit"}));
    const std::vector<Entry> second = Frame();
    // P1 finishes on its second update, so P2 starts in the same pass.
    EXPECT_EQ(TextsOf(second), (Texts{"P1 update", "P1 exit", "P2 init", "P2 update", "S update"}));
    const std::vector<Entry> third = Frame();
    EXPECT_EQ(TextsOf(third), (Texts{"P2 update", "S update"}));

    bool sawTime = false;
    for (const auto& entries : {first, second, third})
    {
        const std::map<std::string, double> dts = Dts(entries);
        // Whichever Plain action ran supplies the unscaled dt; the half is computed in float
        // before widening, matching a float dt, so the check can be exact (0.02 gives 0.01).
        const float plain = static_cast<float>(dts.count("P1 update") ? dts.at("P1 update") : dts.at("P2 update"));
        EXPECT_EQ(dts.at("S update"), static_cast<double>(plain * 0.5f));
        // Guards against every dt being 0, which would let the half-dt check pass trivially.
        sawTime = sawTime || plain > 0.0f;
    }
    EXPECT_TRUE(sawTime);
}

TEST_F(BehaviorSystemEngineTest, APushFrontMessageQueuesABlockingActionInFront)
{
    Frame();
    // Plain gets a blocking marker in front; Nobody names no entity and Slow's script does not
    // exist, so neither changes anything.
    MessageSystem::PostMessage(new PushFront("Plain", "marker", true));
    MessageSystem::PostMessage(new PushFront("Nobody", "marker", true));
    MessageSystem::PostMessage(new PushFront("Slow", "noSuchScript", true));
    Texts texts = TextsOf(Frame());
    // The blocking marker holds back P2 on this frame and the next, while S runs as before.
    EXPECT_EQ(texts, (Texts{"marker update", "S update"}));
    texts = TextsOf(Frame());
    EXPECT_EQ(texts, (Texts{"marker update", "S update"}));
}
} // namespace
