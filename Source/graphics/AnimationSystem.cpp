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
    if (!components)
        return;
    for (int id : components->GetEntityIds())
    {
        Animation* animation = components->Get<Animation>(id);
        if (!animation)
            continue;
        const Time* time = components->GetTime(id);
        animation->Step(time ? dt * time->GetScaler() : dt);
    }
}

void AnimationSystem::Render()
{
}
