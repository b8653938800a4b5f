// The component manager's getters by kind: defined here, above the core, where every kind's class is known.
#include "core/ComponentManager.h"

#include "audio/AudioEmitter.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "gameplay/ActionList.h"
#include "gameplay/Attachment.h"
#include "gameplay/Collider.h"
#include "gameplay/Health.h"
#include "gameplay/Physics.h"
#include "gameplay/Spawner.h"
#include "graphics/Animation.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/Sprite.h"
#include "ui/UIObject.h"

// Each getter below forwards to the Get template for one kind; as callers elsewhere check, the
// result can be null when the entity with that id lacks the component.
ActionList* ComponentManager::GetActionList(int id) const
{
    return Get<ActionList>(id);
}

Animation* ComponentManager::GetAnimation(int id) const
{
    return Get<Animation>(id);
}

Attachment* ComponentManager::GetAttachment(int id) const
{
    return Get<Attachment>(id);
}

// The audio getter returns the AudioEmitter kind.
AudioEmitter* ComponentManager::GetAudio(int id) const
{
    return Get<AudioEmitter>(id);
}

Collider* ComponentManager::GetCollider(int id) const
{
    return Get<Collider>(id);
}

// This emitter is the particle emitter, not the audio emitter above.
ParticleEmitter* ComponentManager::GetEmitter(int id) const
{
    return Get<ParticleEmitter>(id);
}

Health* ComponentManager::GetHealth(int id) const
{
    return Get<Health>(id);
}

Physics* ComponentManager::GetPhysics(int id) const
{
    return Get<Physics>(id);
}

Spawner* ComponentManager::GetSpawner(int id) const
{
    return Get<Spawner>(id);
}

Sprite* ComponentManager::GetSprite(int id) const
{
    return Get<Sprite>(id);
}

Time* ComponentManager::GetTime(int id) const
{
    return Get<Time>(id);
}

Transform* ComponentManager::GetTransform(int id) const
{
    return Get<Transform>(id);
}

// The UI getter returns the entity's UIObject component, the root of its UI tree.
UIObject* ComponentManager::GetUI(int id) const
{
    return Get<UIObject>(id);
}
