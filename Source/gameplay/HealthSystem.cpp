/*
 * Ticks every Health each frame with the unscaled frame time, and applies ChangeHealth messages to
 * the target entity's Health.
 */
#include "gameplay/HealthSystem.h"

#include "core/ComponentManager.h"
#include "core/Message.h"
#include "core/Messages.h"
#include "gameplay/Health.h"

HealthSystem::HealthSystem()
{
    name = "HealthSystem";
}

HealthSystem::~HealthSystem() = default;

bool HealthSystem::Initialize()
{
    return true;
}

void HealthSystem::Update(float dt)
{
    ComponentManager* manager = ComponentManager::GetInstance();
    if (!manager)
        return;
    auto walk = manager->WalkOf<Health>();
    while (Health* health = walk.Next())
        health->Tick(dt);
}

void HealthSystem::Render()
{
}

bool HealthSystem::HandleMessage(Message* message)
{
    // Any other message kind is not handled here and returns false.
    const ChangeHealth* change = MessageAs<ChangeHealth>(message);
    if (!change)
        return false;
    ComponentManager* manager = ComponentManager::InstanceIfCreated();
    Health* health = manager ? manager->Get<Health>(change->entityId) : nullptr;
    return health && health->ApplyChange(change->amount);
}
