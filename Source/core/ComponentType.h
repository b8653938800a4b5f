// The kinds of component; each selects one store of the ComponentManager.
#pragma once

enum class ComponentType : int
{
    ActionList = 0,
    Animation = 1,
    Attachment = 2,
    AudioEmitter = 3,
    Collider = 4, // BoxCollider and CircleCollider
    Health = 5,
    Physics = 6,
    Sprite = 7,
    Time = 8,
    Transform = 9,
    Spawner = 10,
    ParticleEmitter = 11,
    UIObject = 12, // UIWindow, UIButton and UIText too
};

inline constexpr int ComponentTypeCount = 13;
