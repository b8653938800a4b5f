/*
 * Writes and reads the overrides of an entity made from an archetype. WriteArchetypeOverrides
 * walks the fixed keys and writes each one the entity read from its file or whose value now
 * differs from the archetype's. ApplyArchetypeOverrides records on the entity which keys a stream
 * carries, then sets location, scale, rotation, fade and current health from it and appends its
 * actions. A key read once is thus written back even when its value has returned to the
 * archetype's.
 */
#include "core/ArchetypeOverrides.h"

#include <algorithm>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/ObjectFactory.h"
#include "core/Stream.h"
#include "core/Transform.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Health.h"
#include "graphics/Sprite.h"
#include "ui/UIObject.h"

namespace
{
// The override keys in the order they are applied and written.
constexpr const char* kOverrideKeys[] = {"location", "scale", "rotation", "fade", "health", "actions"};

// The sprite whose fade the "fade" override sets: the entity's sprite, else its UI tree's root.
const Sprite* FadedSprite(ComponentManager& components, int id)
{
    // A UIObject converts to a Sprite pointer here, so the UI root's fade answers when the entity
    // has no sprite.
    if (const Sprite* sprite = components.Get<Sprite>(id))
        return sprite;
    return components.Get<UIObject>(id);
}

// The actions an entity has beyond its archetype's, which a reference appends; all of them when it has no more.
std::vector<Action*> AddedActions(ComponentManager& components, const Entity& entity, const Entity& archetype)
{
    const auto* actions = components.Get<ActionList>(entity.GetId());
    if (!actions)
        return {};
    const auto* from = components.Get<ActionList>(archetype.GetId());
    // The entity's list is taken to begin with the archetype's actions. Example: archetype 2
    // actions, entity 5 gives the last 3; an entity with 2 or fewer gives none.
    const std::size_t kept = from ? from->GetActions().size() : 0;
    const std::vector<Action*>& all = actions->GetActions();
    return all.size() > kept ? std::vector<Action*>(all.begin() + static_cast<std::ptrdiff_t>(kept), all.end())
                             : std::vector<Action*>();
}

// Whether the override's value on the entity differs from the archetype's, so that a reference needs it.
bool Differs(ComponentManager& components, const std::string& key, const Entity& entity, const Entity& archetype)
{
    const int id = entity.GetId();
    const int from = archetype.GetId();
    const Transform* transform = components.Get<Transform>(id);
    const Transform* original = components.Get<Transform>(from);
    // Only x and y are compared, the two components that applying reads back.
    if (key == "location" || key == "scale" || key == "rotation")
    {
        // With either transform missing there is nothing to compare, so no override is needed.
        if (!transform || !original)
            return false;
        if (key == "location")
            return glm::vec2(transform->GetPosition()) != glm::vec2(original->GetPosition());
        if (key == "scale")
            return glm::vec2(transform->GetScale()) != glm::vec2(original->GetScale());
        return transform->GetRotation() != original->GetRotation();
    }
    if (key == "fade")
    {
        const Sprite* sprite = FadedSprite(components, id);
        const Sprite* originalSprite = FadedSprite(components, from);
        return sprite && originalSprite && sprite->GetFade() != originalSprite->GetFade();
    }
    if (key == "health")
    {
        const Health* health = components.Get<Health>(id);
        const Health* originalHealth = components.Get<Health>(from);
        return health && originalHealth && health->GetHealth() != originalHealth->GetHealth();
    }
    // The only key left is "actions": it differs when the entity has actions beyond the
    // archetype's.
    return !AddedActions(components, entity, archetype).empty();
}

void WriteOverride(ComponentManager& components, const std::string& key, Entity& entity, const Entity& archetype,
                   Stream& stream)
{
    const int id = entity.GetId();
    const Transform* transform = components.Get<Transform>(id);
    // Each branch writes only when the entity has the component, so a key forced by the read list
    // writes nothing for a missing component.
    if (key == "location" && transform)
        stream.WriteVec4("location", transform->GetPosition());
    else if (key == "scale" && transform)
        stream.WriteVec4("scale", transform->GetScale());
    else if (key == "rotation" && transform)
        stream.WriteDouble("rotation", transform->GetRotation());
    else if (key == "fade" && FadedSprite(components, id))
        stream.WriteDouble("fade", FadedSprite(components, id)->GetFade());
    else if (key == "health" && components.Get<Health>(id))
        stream.WriteInt("health", components.Get<Health>(id)->GetHealth());
    else if (key == "actions" && components.Get<ActionList>(id))
    {
        // Only the appended actions are written, one object each, so applying the override appends
        // them again after the archetype's.
        stream.BeginArray("actions");
        for (Action* action : AddedActions(components, entity, archetype))
        {
            stream.AppendObject();
            action->Write(stream);
            stream.Pop();
        }
        stream.Pop();
    }
}
} // namespace

void WriteArchetypeOverrides(Entity& entity, const Entity& archetype, Stream& stream)
{
    ComponentManager* components = ComponentManager::GetInstance();
    if (!components)
        return;
    const std::vector<std::string>& read = entity.GetOverrideKeys();
    for (const char* key : kOverrideKeys)
    {
        // A key the entity read from its own file is written even when it now matches the
        // archetype, so it survives a save and load.
        if (std::find(read.begin(), read.end(), key) != read.end() || Differs(*components, key, entity, archetype))
            WriteOverride(*components, key, entity, archetype, stream);
    }
}

void ApplyArchetypeOverrides(Entity& entity, Stream& stream)
{
    // Recorded before the manager check, so the entity remembers the keys even when no components
    // can be set.
    std::vector<std::string> carried;
    for (const char* key : kOverrideKeys)
    {
        if (stream.HasMember(key))
            carried.emplace_back(key);
    }
    entity.SetOverrideKeys(std::move(carried));

    ComponentManager* components = ComponentManager::GetInstance();
    if (!components)
        return;
    Transform* transform = components->Get<Transform>(entity.GetId());
    // Only x and y of the stored vec4 are used.
    if (transform && stream.HasMember("location"))
    {
        const glm::vec4 location = stream.ReadVec4("location");
        transform->SetPosition(location.x, location.y);
    }
    if (transform && stream.HasMember("scale"))
    {
        const glm::vec4 scale = stream.ReadVec4("scale");
        transform->SetScale(scale.x, scale.y);
    }
    if (transform && stream.HasMember("rotation"))
    {
        double rotation = 0.0;
        stream.ReadDouble("rotation", rotation);
        transform->SetRotation(static_cast<float>(rotation));
    }
    // Sprite first, else the UI root: the same order FadedSprite follows when writing.
    if (stream.HasMember("fade"))
    {
        double fade = 0.0;
        stream.ReadDouble("fade", fade);
        if (Sprite* sprite = components->Get<Sprite>(entity.GetId()))
            sprite->SetFade(static_cast<float>(fade));
        else if (UIObject* ui = components->Get<UIObject>(entity.GetId()))
            ui->SetFade(static_cast<float>(fade));
    }
    Health* health = components->Get<Health>(entity.GetId());
    // A missing or non-positive health leaves the current health the archetype gave.
    int current = 0;
    // Only the current health: the archetype's maximum stays.
    if (health && stream.ReadInt("health", current) && current > 0)
        health->objectHealth = current;

    auto* actions = components->Get<ActionList>(entity.GetId());
    // Without an ActionList on the entity, stored actions are ignored.
    if (!actions || !stream.HasMember("actions"))
        return;
    ObjectFactory* factory = ObjectFactory::GetInstance();
    stream.EnterMember("actions");
    for (unsigned j = 0; j < stream.GetArraySize(); ++j)
    {
        stream.EnterElement(static_cast<int>(j));
        // Each element is built by the factory as an "action"; the result is kept only if it
        // really is an Action.
        Object* built = factory->BuildFromStream("action", stream);
        if (auto* action = dynamic_cast<Action*>(built))
        {
            // After the actions the archetype brought.
            action->SetParent(actions);
            actions->PushBack(action);
        }
        else
        {
            // Not an Action, so it is not kept and is deleted here, since nothing else holds it.
            delete built;
        }
        stream.Pop();
    }
    // Leaves the array entered above, after each element was left in turn.
    stream.Pop();
}
