// The kinds of component; each selects one store of the ComponentManager.
#pragma once

enum class ComponentType : int
{
    ActionList,
    Animation,
    Attachment,
    AudioEmitter,
    Collider, // BoxCollider and CircleCollider
    Health,
    Physics,
    Sprite,
    Time,
    Transform,
    Spawner,
    ParticleEmitter,
    UIObject, // UIWindow, UIButton and UIText too
    Count,
};

inline constexpr int ComponentTypeCount = static_cast<int>(ComponentType::Count);
