/*
 * Each update steps every Animation once, with dt multiplied by its entity's Time scaler when the
 * entity has a Time.
 */
#include "graphics/AnimationSystem.h"

#include "core/ComponentManager.h"
#include "core/Time.h"
#include "graphics/Animation.h"

AnimationSystem::AnimationSystem()
{
}

AnimationSystem::~AnimationSystem() = default;

bool AnimationSystem::Initialize()
{
    return true;
}

void AnimationSystem::Update(float dt)
{
    const ComponentManager* components = ComponentManager::GetInstance();
    // Nothing is stepped before a ComponentManager exists.
    if (!components)
        return;
    auto walk = components->WalkOf<Animation>();
    while (Animation* animation = walk.Next())
    {
        const Time* time = components->Get<Time>(walk.Id());
        animation->Step(time ? dt * time->GetScaler() : dt);
    }
}

void AnimationSystem::Render()
{
}
