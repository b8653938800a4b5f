#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/ComponentManager.h"
#include "core/Messages.h"
#include "core/Time.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/BehaviorSystem.h"
#include "scripting/LuaTable.h"
#include "support/ScriptWorld.h"

namespace
{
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
