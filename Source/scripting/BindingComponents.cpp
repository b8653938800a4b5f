// The component manager, the asset library, renderers, sprite sources and the components for scripts, with the
// tables UIType and LastDamageTaken.
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioEmitter.h"
#include "core/AssetLibrary.h"
#include "core/Component.h"
#include "core/ComponentManager.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Attachment.h"
#include "gameplay/BoxCollider.h"
#include "gameplay/CircleCollider.h"
#include "gameplay/Health.h"
#include "gameplay/Physics.h"
#include "gameplay/Script.h"
#include "gameplay/Spawner.h"
#include "graphics/Animation.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/Renderer.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "scripting/LuaHookScript.h"
#include "scripting/LuaState.h"
#include "scripting/LuaTable.h"
#include "scripting/LuaUsertype.h"
#include "ui/UIObject.h"

namespace
{
// A component stays usable while the manager still files it under its entity's id; once the entity is removed
// or the component replaced, the script gets a Lua error instead of freed memory.
template <class T> bool FiledUnder(void* object, int id)
{
    // Asks without creating one: when no manager exists, no component can be filed under any id,
    // so the object counts as gone and the script gets the error.
    const ComponentManager* manager = ComponentManager::InstanceIfCreated();
    // Comparing addresses, not just asking whether the id has a T, catches replacement: if entity
    // 7's Health is swapped for a new one, Get<Health>(7) returns the new address, which differs
    // from the old object, so the old value stops working.
    return manager && manager->Get<T>(id) == static_cast<T*>(object);
}

template <class T> LuaTracked<T> GetComponent(ComponentManager& manager, int id)
{
    // The value carries the pointer, the id to check it against, the test above for this T, and
    // the address of the manager's removal count, so the wrapper reads the count as it changes
    // later rather than a copy taken now.
    return {manager.Get<T>(id), id, &FiledUnder<T>, &ComponentManager::GetRemovalCount()};
}

// The object it is called on is not used: the renderers are always the engine library's, in no set order.
std::vector<Renderer*> GetRenderers(AssetLibrary&)
{
    // The pointers are copied out of the library's map into a new vector, so the script gets a
    // snapshot: renderers added to the library afterwards are not in it.
    std::vector<Renderer*> renderers;
    for (const auto& [name, renderer] : AssetLibrary::GetInstance()->GetRenderers())
        renderers.push_back(renderer);
    return renderers;
}

SpriteSource* BuildSpriteSource(const std::string& name)
{
    // The pointer comes straight from the library's lookup by name; this function makes nothing of
    // its own.
    return AssetLibrary::GetInstance()->GetSpriteSource(name);
}

// A copy of the holder's script (same environment); scripts can only hand it back. Nil for a holder whose
// script is not a Lua one (no Lua state was there when it was made).
std::optional<Script> CopyOfScript(const HeldScript& held)
{
    // The dynamic_cast tells the holder kinds apart: only a LuaHookScript holder yields a Script,
    // and any other kind gives a null pointer here and nil in Lua.
    const auto* lua = dynamic_cast<const LuaHookScript*>(&held.Get());
    if (!lua)
        return std::nullopt;
    return lua->GetScript();
}

// A list takes over only actions that the factories made and no list holds yet; the script keeps its value as
// a reference, so it can still name the action (insertAfter) once the list holds it.
using TakenAction = LuaTake<Action, LuaHandOver::Reference>;

void PushBack(ActionList& list, TakenAction action)
{
    // Get yields the raw action; the list holds it from here on, while the script's value stays a
    // reference to the same action.
    list.PushBack(action.Get());
}

void PushFront(ActionList& list, TakenAction action)
{
    list.PushFront(action.Get());
}

void Insert(ActionList& list, TakenAction action, int index)
{
    list.Insert(action.Get(), index);
}

// ref is typically an action the script handed to this list earlier, for example the value it
// passed to pushBack, which still names that action because TakenAction leaves the script a
// reference.
void InsertBefore(ActionList& list, TakenAction action, Action* ref)
{
    list.InsertBefore(action.Get(), ref);
}

void InsertAfter(ActionList& list, TakenAction action, Action* ref)
{
    list.InsertAfter(action.Get(), ref);
}

// The caller takes the action over: it can hand it to a list again.
LuaUnowned<Action> RemoveByPos(ActionList& list, int position)
{
    // Wrapping the removed pointer as unowned marks it as belonging to nobody again, which is
    // exactly what TakenAction accepts, so a script can remove an action at one position and push
    // it back elsewhere.
    return {list.RemoveByPos(position)};
}

// Scripts convert a collider to its kind after checking GetColliderType; the wrong kind gives nil.
CircleCollider* MakeCircle(Collider& collider)
{
    // The pointer form of dynamic_cast gives null rather than throwing: makeCircle on a
    // BoxCollider returns null, which reaches the script as nil.
    return dynamic_cast<CircleCollider*>(&collider);
}

BoxCollider* MakeBox(Collider& collider)
{
    return dynamic_cast<BoxCollider*>(&collider);
}

// The flags are part of the collider: usable while the collider exists.
LuaTracked<Rigidbody> GetRigidbody(Collider& collider)
{
    // The rigidbody is part of the collider, so its value is checked against the collider: once
    // the collider is gone, using the rigidbody raises a Lua error too.
    return LuaTrackedBy(&collider.GetRigidbody(), collider);
}

int GetColliderType(Collider& collider)
{
    // Scripts get the enum as a plain integer to compare; the numbers are whatever the enum's own
    // values are.
    return static_cast<int>(collider.GetColliderType());
}

int GetLastDamageTaken(Health& health)
{
    // The integer matches the LastDamageTaken table built below, which holds the same casts, so
    // getLastDamageTaken() == LastDamageTaken.AOE works in a script.
    return static_cast<int>(health.GetLastDamageTaken());
}

void SetLastDamageTaken(Health& health, int kind)
{
    // The integer is cast straight back to the enum; scripts pass entries of the LastDamageTaken
    // table.
    health.SetLastDamageTaken(static_cast<LastDamageTaken>(kind));
}
} // namespace

void LuaState::BindingComponents()
{
    lua_State* state = GetState();
    // Registered first so that the Script values returned by getCollisionScript and getSpawnScript
    // have a type to be pushed as; opaque, so scripts see no members on them.
    LuaRegisterOpaque<Script>(state, "Script");

    // Each getter is GetComponent with one type fixed, so every component handed out here is a
    // tracked value checked against the manager on each use; getCollider gives the base Collider,
    // which makeCircle and makeBox narrow.
    LuaUsertype<ComponentManager>(state, "ComponentManager")
        .SingletonConstructor()
        .Method("getActionList", &GetComponent<ActionList>)
        .Method("getAnimation", &GetComponent<Animation>)
        .Method("getAttachment", &GetComponent<Attachment>)
        .Method("getHealth", &GetComponent<Health>)
        .Method("getPhysics", &GetComponent<Physics>)
        .Method("getSpawner", &GetComponent<Spawner>)
        .Method("getSprite", &GetComponent<Sprite>)
        .Method("getTransform", &GetComponent<Transform>)
        .Method("getCollider", &GetComponent<Collider>)
        .Method("getEmitter", &GetComponent<ParticleEmitter>)
        .Method("getTime", &GetComponent<Time>)
        .Method("getAudio", &GetComponent<AudioEmitter>)
        .Method("getUI", &GetComponent<UIObject>);
    // After the type: a value can only be pushed once its type is registered.
    LuaTable::Globals(state).Set("compManager", ComponentManager::GetInstance());

    // The type is registered before the global below, for the same reason as compManager.
    LuaUsertype<AssetLibrary>(state, "AssetLibrary").SingletonConstructor().Method("GetRenderers", &GetRenderers);
    LuaTable::Globals(state)
        .Set("assetLibrary", LuaSingleton(AssetLibrary::GetInstance()))
        .Function("buildSpriteSource", &BuildSpriteSource);

    // Bases<Object> lets scripts call the Object methods, getName and setName, on a renderer;
    // SpriteSource below gets them the same way.
    LuaUsertype<Renderer>(state, "Renderer")
        .Constructors<LuaInit<>>()
        .Bases<Object>()
        .Method("SetGrayscale", &Renderer::SetGrayscale);
    LuaUsertype<SpriteSource>(state, "SpriteSource").Constructors<LuaInit<>>().Bases<Object>();

    // Every component type below names Component as its base, so getId, and through Component the
    // Object methods, work on each of them.
    LuaUsertype<Component>(state, "Component").Bases<Object>().Method("getId", &Component::GetId);

    // Built in two steps so that new can be set on the type table with its own overloads before
    // the base and methods are added.
    LuaUsertype<Transform> transform(state, "Transform");
    // The copy is the class's own clone: it starts dirty, so its first matrix comes from its own fields.
    LuaTable(transform.GetTypeTable())
        .Function("new", LuaOverload([]() { return LuaOwned<Transform>{new Transform()}; }, [](const Transform& source)
                                     { return LuaOwned<Transform>{static_cast<Transform*>(source.Clone())}; }));
    // Both forms of new return an owned value, so a Transform made by a script is Lua's until
    // something takes it over.
    transform.Bases<Component>()
        .Method("setPosition", &Transform::SetPosition)
        .Method("getPosition", &Transform::GetPosition)
        .Method("setScale", &Transform::SetScale)
        .Method("getScale", &Transform::GetScale)
        .Method("setRotation", &Transform::SetRotation);

    LuaUsertype<Sprite>(state, "Sprite")
        .Constructors<LuaInit<>>()
        .Bases<Component>()
        .Method("setColor", &Sprite::SetColor)
        .Method("getColor", &Sprite::GetColor)
        .Method("setSprite", &Sprite::SetSprite)
        .Method("setFrame", &Sprite::SetFrame)
        .Method("getFrame", &Sprite::GetFrame)
        .Method("getLayer", &Sprite::GetLayer)
        .Method("setLayer", &Sprite::SetLayer)
        .Method("getRender", &Sprite::GetRender)
        .Method("setRender", &Sprite::SetRender)
        .Method("setFade", &Sprite::SetFade)
        .Method("getFade", &Sprite::GetFade);

    // The second constructor takes an existing Physics, so a script can make a copy of another
    // entity's physics; the other types with a const reference constructor work the same way.
    LuaUsertype<Physics>(state, "Physics")
        .Constructors<LuaInit<>, LuaInit<const Physics&>>()
        .Bases<Component>()
        .Method("setVelocity", &Physics::SetVelocity)
        .Method("getVelocity", &Physics::GetVelocity)
        .Method("setAcceleration", &Physics::SetAcceleration)
        .Method("normalizeVel", &Physics::NormalizeVel)
        .Method("normalizeAcc", &Physics::NormalizeAcc);

    // No Constructors are listed for Collider itself: scripts make a CircleCollider or BoxCollider
    // and reach the shared methods through this base.
    LuaUsertype<Collider>(state, "Collider")
        .Bases<Component>()
        .Method("GetColliderType", &GetColliderType)
        .Method("setOffset", &Collider::SetOffset)
        .Method("getCollisionScript", [](Collider& collider) { return CopyOfScript(collider.GetScript()); })
        .Method("setCollisionScript", &Collider::LoadCollisionScript)
        .Method("getScriptName", &Collider::GetScriptName)
        .Method("setColliderTag", &Collider::SetColliderTag)
        .Method("getColliderTag", &Collider::GetColliderTag)
        .Method("getRigidbody", &GetRigidbody)
        .Method("getIsActive", &Collider::GetIsActive)
        .Method("setIsActive", &Collider::SetIsActive)
        .Method("makeCircle", &MakeCircle)
        .Method("makeBox", &MakeBox);
    LuaUsertype<CircleCollider>(state, "CircleCollider")
        .Constructors<LuaInit<>>()
        .Bases<Collider>()
        .Method("setRadius", &CircleCollider::SetRadius);

    LuaUsertype<BoxCollider>(state, "BoxCollider")
        .Constructors<LuaInit<>>()
        .Bases<Collider>()
        .Method("getDimensions", &BoxCollider::GetDimensions);

    // Rigidbody names no base: it is not a component and is reached only through getRigidbody on a
    // collider.
    LuaUsertype<Rigidbody>(state, "Rigidbody")
        .Constructors<LuaInit<>>()
        .Method("getIsTrigger", &Rigidbody::GetIsTrigger)
        .Method("setIsTrigger", &Rigidbody::SetIsTrigger)
        .Method("getIsConstrainedX", &Rigidbody::GetIsConstrainedX)
        .Method("getIsConstrainedY", &Rigidbody::GetIsConstrainedY)
        .Method("getIsConstrainedR", &Rigidbody::GetIsConstrainedR)
        .Method("setIsConstrainedX", &Rigidbody::SetIsConstrainedX)
        .Method("setIsConstrainedY", &Rigidbody::SetIsConstrainedY)
        .Method("setIsConstrainedR", &Rigidbody::SetIsConstrainedR);

    // The five insertion methods go through the wrappers above, so they accept only actions that
    // no list holds yet; clear, removeByName and findByName are bound directly.
    LuaUsertype<ActionList>(state, "ActionList")
        .Constructors<LuaInit<>, LuaInit<const ActionList&>>()
        .Bases<Component>()
        .Method("pushBack", &PushBack)
        .Method("pushFront", &PushFront)
        .Method("insert", &Insert)
        .Method("clear", &ActionList::Clear)
        .Method("insertBefore", &InsertBefore)
        .Method("insertAfter", &InsertAfter)
        .Method("removeByPos", &RemoveByPos)
        .Method("removeByName", &ActionList::RemoveByName)
        .Method("findByName", &ActionList::FindByName);

    LuaUsertype<Animation>(state, "Animation")
        .Constructors<LuaInit<>, LuaInit<const Animation&>>()
        .Bases<Component>()
        .Method("switchState", &Animation::SwitchState)
        .Method("getState", &Animation::GetState)
        .Method("setCurrentFrame", &Animation::SetCurrentFrame)
        .Method("setTotalFrames", &Animation::SetTotalFrames)
        .Method("setIsRunning", &Animation::SetIsRunning)
        .Method("setDuration", &Animation::SetDuration)
        .Method("getIsDone", &Animation::GetIsDone)
        .Method("setIsLooping", &Animation::SetIsLooping);

    LuaUsertype<Health>(state, "Health")
        .Constructors<LuaInit<>, LuaInit<const Health&>>()
        .Bases<Component>()
        .Method("getHealth", &Health::GetHealth)
        .Method("getMaxHealth", &Health::GetMaxHealth)
        .Method("getKnockbackMult", &Health::GetKnockbackMult)
        .Method("setKnockbackMult", &Health::SetKnockbackMult)
        .Method("getAllowDamage", &Health::GetAllowDamage)
        .Method("getLastDamageTaken", &GetLastDamageTaken)
        .Method("setLastDamageTaken", &SetLastDamageTaken);

    // The values are the enum cast to int, the same numbers getLastDamageTaken returns and
    // setLastDamageTaken expects.
    LuaTable::Create(state, "LastDamageTaken")
        .Set("None", static_cast<int>(LastDamageTaken::None))
        .Set("Basic", static_cast<int>(LastDamageTaken::Basic))
        .Set("AOE", static_cast<int>(LastDamageTaken::AOE))
        .Set("Explosion", static_cast<int>(LastDamageTaken::Explosion));

    LuaUsertype<Attachment>(state, "Attachment")
        .Constructors<LuaInit<>, LuaInit<const Attachment&>>()
        .Bases<Component>()
        .Method("getDirection", &Attachment::GetDirection)
        .Method("setDirection", &Attachment::SetDirection)
        .Method("setParentName", &Attachment::SetParentName)
        .Method("getOffset", &Attachment::GetOffset)
        .Method("setOffset", &Attachment::SetOffset)
        .Method("getParentName", &Attachment::GetParentName);

    // getEntitySize and getNumDiffEntities bind the same method, so both names give the same
    // number; setOutsideScreen goes through a lambda that always calls it with no arguments.
    LuaUsertype<Spawner>(state, "Spawner")
        .Constructors<LuaInit<>, LuaInit<const Spawner&>>()
        .Bases<Component>()
        .Method("setIsActive", &Spawner::SetIsActive)
        .Method("getIsActive", &Spawner::GetIsActive)
        .Method("getCounter", &Spawner::GetCounter)
        .Method("setCounter", &Spawner::SetCounter)
        .Method("getDelay", &Spawner::GetDelay)
        .Method("spawn", &Spawner::Spawn)
        .Method("spawnAll", &Spawner::SpawnAll)
        .Method("getLimit", &Spawner::GetLimit)
        .Method("getSpawnedSize", &Spawner::GetSpawnedSize)
        .Method("getTotalSpawned", &Spawner::GetTotalSpawned)
        .Method("resetTotalSpawned", &Spawner::ResetTotalSpawned)
        .Method("setOutsideScreen", [](Spawner& spawner) { spawner.SetOutsideScreen(); })
        .Method("getEntitySize", &Spawner::GetEntitySize)
        .Method("setEntityType", &Spawner::SetEntityType)
        .Method("addEntityType", &Spawner::AddEntityType)
        .Method("setSpawnDelay", &Spawner::SetSpawnDelay)
        .Method("removeEntityType", &Spawner::RemoveEntityType)
        .Method("removeEntity", &Spawner::RemoveEntity)
        .Method("getNumDiffEntities", &Spawner::GetEntitySize)
        .Method("getSpawnScript", [](Spawner& spawner) { return CopyOfScript(spawner.GetScript()); })
        .Method("setSpawnScript", &Spawner::LoadSpawnScript);

    // Most getters and setters are bound directly; setParticleSprite goes through a lambda taking
    // a Sprite pointer, which the emitter copies rather than keeps.
    LuaUsertype<ParticleEmitter>(state, "ParticleEmitter")
        .Constructors<LuaInit<>, LuaInit<const ParticleEmitter&>>()
        .Bases<Component>()
        .Method("setIsActive", &ParticleEmitter::SetIsActive)
        .Method("getIsActive", &ParticleEmitter::GetIsActive)
        .Method("setHasDuration", &ParticleEmitter::SetHasDuration)
        .Method("getHasDuration", &ParticleEmitter::GetHasDuration)
        .Method("setEmitterDuration", &ParticleEmitter::SetEmitterDuration)
        .Method("getEmitterDuration", &ParticleEmitter::GetEmitterDuration)
        .Method("getEmitSpeed", &ParticleEmitter::GetEmitSpeed)
        .Method("setEmitSpeed", &ParticleEmitter::SetEmitSpeed)
        .Method("setParticleDuration", &ParticleEmitter::SetParticleDuration)
        .Method("getParticleDuration", &ParticleEmitter::GetParticleDuration)
        .Method("setLowerParticleDurationVar", &ParticleEmitter::SetLowerParticleDurationVar)
        .Method("getLowerParticleDurationVar", &ParticleEmitter::GetLowerParticleDurationVar)
        .Method("setUpperParticleDurationVar", &ParticleEmitter::SetUpperParticleDurationVar)
        .Method("getUpperParticleDurationVar", &ParticleEmitter::GetUpperParticleDurationVar)
        .Method("getFade", &ParticleEmitter::GetFade)
        .Method("setFade", &ParticleEmitter::SetFade)
        .Method("setLineVelocityX", &ParticleEmitter::SetLineVelocityX)
        .Method("setLineVelocityY", &ParticleEmitter::SetLineVelocityY)
        .Method("setXDisplacementMin", &ParticleEmitter::SetXDisplacementMin)
        .Method("setXDisplacementMax", &ParticleEmitter::SetXDisplacementMax)
        .Method("setYDisplacementMin", &ParticleEmitter::SetYDisplacementMin)
        .Method("setYDisplacementMax", &ParticleEmitter::SetYDisplacementMax)
        .Method("setSpawnRate", &ParticleEmitter::SetSpawnRate)
        .Method("getSpawnRate", &ParticleEmitter::GetSpawnRate)
        .Method("setEmitMax", &ParticleEmitter::SetEmitMax)
        .Method("getEmitMax", &ParticleEmitter::GetEmitMax)
        .Method("getCurrentEmitted", &ParticleEmitter::GetCurrentEmitted)
        .Method("setEmitterShape", &ParticleEmitter::SetEmitterShape)
        .Method("getEmitterShape", &ParticleEmitter::GetEmitterShape)
        .Method("getFrame", &ParticleEmitter::GetFrame)
        .Method("setFrame", &ParticleEmitter::SetFrame)
        .Method("getLayer", &ParticleEmitter::GetLayer)
        .Method("setLayer", &ParticleEmitter::SetLayer)
        // The emitter's own sprite, deleted with the emitter; a sprite handed in is copied, and stays with its owner.
        .Method("getParticleSprite", &ParticleEmitter::GetParticleSprite)
        .Method("setParticleSprite",
                [](ParticleEmitter& emitter, Sprite* sprite) { emitter.SetParticleSprite(sprite); })
        .Method("setParticleScale", &ParticleEmitter::SetParticleScale)
        .Method("getParticleScale", &ParticleEmitter::GetParticleScale)
        .Method("setParticleColor", &ParticleEmitter::SetParticleColor)
        .Method("getParticleColor", &ParticleEmitter::GetParticleColor)
        .Method("getSpriteSourceName", &ParticleEmitter::GetSpriteSourceName)
        .Method("setPSpriteSource", &ParticleEmitter::SetPSpriteSource)
        .Method("getRenderer", &ParticleEmitter::GetRenderer)
        .Method("setRenderer", &ParticleEmitter::SetRenderer);

    // Time here is the per-entity component, with Component as its base like the others, so getId
    // works on it as well.
    LuaUsertype<Time>(state, "Time")
        .Constructors<LuaInit<>>()
        .Bases<Component>()
        .Method("setTarget", &Time::SetTarget)
        .Method("getTarget", &Time::GetTarget)
        .Method("setLerpTime", &Time::SetLerpTime)
        .Method("getScaler", &Time::GetScaler);

    // Only a default constructor is listed, unlike the component types above that also take a copy
    // source.
    LuaUsertype<AudioEmitter>(state, "AudioEmitter")
        .Constructors<LuaInit<>>()
        .Bases<Component>()
        .Method("playSound", &AudioEmitter::PlaySound)
        .Method("isPlaying", &AudioEmitter::IsPlaying)
        .Method("getMode", &AudioEmitter::GetMode)
        .Method("setMode", &AudioEmitter::SetMode)
        .Method("getRemainingTime", &AudioEmitter::GetRemainingTime)
        .Method("getPitch", &AudioEmitter::GetPitch)
        .Method("setPitch", &AudioEmitter::SetPitch)
        .Method("resetPitch", &AudioEmitter::ResetPitch)
        .Method("reset", &AudioEmitter::Reset);
}
