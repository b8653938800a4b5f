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
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/BehaviorSystem.h"
#include "scripting/LuaState.h"
#include "scripting/LuaTable.h"
#include "support/EngineFixture.h"
#include "support/ScriptWorld.h"

namespace
{
using Texts = std::vector<std::string>;

// The "actions" scene: "Plain" with a blocking P1 that finishes after two updates and a non-blocking P2; "Slow"
// with one non-blocking action and a Time component; two clones of the archetype "Actor", each with one action
// that finishes after its first update.
class BehaviorSystemTest : public EngineFixture
{
protected:
    std::string FixtureName() const override { return "actions"; }

    void SetUp() override
    {
        EngineFixture::SetUp();
        workspace->CopyFixtureFile("scripts", "Data/script/as_recorder.lua");
        TimeSystem::SetClock([this]() { return ticks; });
        engine = Engine::GetInstance();
        engine->CreateSystems();
        // Before the first scene loads, so its scripts can report from their constructors on.
        LuaTable::Globals(BehaviorSystem::Existing()->GetLuaState()->GetState())
            .Function("record",
                      [this](std::string text, std::optional<double> value) {
                          frame.push_back({std::move(text), value});
                      });
        engine->InitializeSystems();
    }

    void TearDown() override
    {
        EngineFixture::TearDown();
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
            if (entry.value)
                dts[entry.text] = *entry.value;
        }
        return dts;
    }

    std::uint64_t ticks = 1000;
    std::vector<Entry> frame;
};

TEST_F(BehaviorSystemTest, ActionListsRunFrameByFrameWithBlockingAndTheTimeScaler)
{
    ASSERT_TRUE(engine->IsRunning());
    Entity* slow = SceneSystem::GetInstance()->GetEntityByName("Slow");
    ASSERT_NE(slow, nullptr);
    Time* time = ComponentManager::GetInstance()->Get<Time>(slow->GetId());
    ASSERT_NE(time, nullptr);
    time->scaler = time->target = time->start = 0.5f;

    const std::vector<Entry> first = Frame();
    EXPECT_EQ(TextsOf(first), (Texts{"P1 init", "P1 update", "S init", "S update", "C init", "C update", "C exit",
                                     "C init", "C update", "C exit"}));
    const std::vector<Entry> second = Frame();
    EXPECT_EQ(TextsOf(second), (Texts{"P1 update", "P1 exit", "P2 init", "P2 update", "S update"}));
    const std::vector<Entry> third = Frame();
    EXPECT_EQ(TextsOf(third), (Texts{"P2 update", "S update"}));

    bool sawTime = false;
    for (const auto& entries : {first, second, third})
    {
        const std::map<std::string, double> dts = Dts(entries);
        const float plain = static_cast<float>(dts.count("P1 update") ? dts.at("P1 update") : dts.at("P2 update"));
        EXPECT_EQ(dts.at("S update"), static_cast<double>(plain * 0.5f));
        sawTime = sawTime || plain > 0.0f;
    }
    EXPECT_TRUE(sawTime);
}

TEST_F(BehaviorSystemTest, APushFrontMessageQueuesABlockingActionInFront)
{
    Frame();
    MessageSystem::PostMessage(new PushFront("Plain", "marker", true));
    MessageSystem::PostMessage(new PushFront("Nobody", "marker", true));
    MessageSystem::PostMessage(new PushFront("Slow", "noSuchScript", true));
    Texts texts = TextsOf(Frame());
    EXPECT_EQ(texts, (Texts{"marker update", "S update"}));
    texts = TextsOf(Frame());
    EXPECT_EQ(texts, (Texts{"marker update", "S update"}));
}
// The behaviour system looks entities up ahead of running them; scripts that remove components or whole
// entities, or replace a Time, while the frame runs must still be seen by the entities after them, whether
// those sit near them or further on.
class BehaviorSystemRemovalTest : public ::testing::Test
{
protected:
    static constexpr int kEntities = 40;

    void SetUp() override
    {
        world.workspace.WriteText("Data/script/as_culler.lua", "function update(dt)\n"
                                                               "  local id = parent:getId()\n"
                                                               "  record('run ' .. id, dt)\n"
                                                               "  cull(id)\n"
                                                               "end\n");
        for (int id = 1; id <= kEntities; ++id)
        {
            auto* list = new ActionList();
            list->SetId(id);
            list->PushBackScript("culler")->isBlocking = false;
            components->AddComponent(list);
            components->AddComponent(MakeTime(id, 1.0f));
            EntityId live(id);
            components->HandleMessage(&live);
        }
    }

    static Time* MakeTime(int id, float scaler)
    {
        auto* time = new Time();
        time->SetId(id);
        time->scaler = time->target = time->start = scaler;
        return time;
    }

    // One frame of 20 ms: the ids that ran, in order, and the dt each received.
    std::vector<std::pair<int, float>> Frame()
    {
        world.log.clear();
        BehaviorSystem::GetInstance()->Update(0.02f);
        std::vector<std::pair<int, float>> runs;
        for (const ScriptWorld::Entry& entry : world.log)
            runs.push_back({std::stoi(entry.text.substr(4)), static_cast<float>(entry.value.value_or(-1.0))});
        return runs;
    }

    static std::vector<std::pair<int, float>> Expected(const std::vector<int>& absent)
    {
        std::vector<std::pair<int, float>> runs;
        for (int id = 1; id <= kEntities; ++id)
        {
            if (std::find(absent.begin(), absent.end(), id) == absent.end())
                runs.push_back({id, id == 15 ? 0.02f * 0.25f : 0.02f});
        }
        return runs;
    }

    ScriptWorld world;
    ComponentManager* components = ComponentManager::GetInstance();
};

TEST_F(BehaviorSystemRemovalTest, RemovalsAndReplacementsDuringAFrameReachTheEntitiesAfterThem)
{
    LuaTable::Globals(world.State())
        .Function("cull",
                  [this](int id)
                  {
                      switch (id)
                      {
                      case 3: // the next entity, whole
                          components->RemoveEntity(4);
                          break;
                      case 10: // only the action list of one a little further on
                          components->RemoveComponent(components->Get<ActionList>(11));
                          break;
                      case 12: // a Time, replaced by a slower one
                          components->AddComponent(MakeTime(15, 0.25f));
                          break;
                      case 16: // across the end of a block of look-ups
                          components->RemoveComponent(components->Get<ActionList>(17));
                          break;
                      case 20: // itself, from inside its own pass
                          components->RemoveEntity(20);
                          break;
                      case 30: // one that has already run this frame
                          components->RemoveEntity(25);
                          break;
                      default:
                          break;
                      }
                  });
    EXPECT_EQ(Frame(), Expected({4, 11, 17}));
    EXPECT_EQ(Frame(), Expected({4, 11, 17, 20, 25}));
}
} // namespace
