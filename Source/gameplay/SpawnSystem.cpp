/*
 * Each frame this walks every Spawner, drops the ids of spawned entities that are gone, then ticks
 * the spawner with dt scaled by its entity's Time.
 */
#include "gameplay/SpawnSystem.h"

#include "core/ComponentManager.h"
#include "core/SceneSystem.h"
#include "core/Time.h"
#include "gameplay/Spawner.h"

SpawnSystem::SpawnSystem()
{
}

SpawnSystem::~SpawnSystem() = default;

bool SpawnSystem::Initialize()
{
    return true;
}

void SpawnSystem::Update(float dt)
{
    ComponentManager* manager = ComponentManager::GetInstance();
    if (!manager)
        return;
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    // Without a SceneSystem every id counts as gone, so each spawner's list is emptied.
    const auto exists = [scenes](int spawned) { return scenes && scenes->GetEntity(spawned) != nullptr; };
    auto walk = manager->WalkOf<Spawner>();
    while (Spawner* spawner = walk.Next())
    {
        // Pruning first means Tick's limit counts only entities that still exist.
        spawner->Prune(exists);
        const Time* time = manager->Get<Time>(walk.Id());
        spawner->Tick(time ? dt * time->GetScaler() : dt);
    }
}

void SpawnSystem::Render()
{
}
