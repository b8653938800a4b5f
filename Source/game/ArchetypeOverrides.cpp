#include "core/ArchetypeOverrides.h"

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

void ApplyArchetypeOverrides(Entity& entity, Stream& stream)
{
    ComponentManager* components = ComponentManager::GetInstance();
    if (!components)
        return;
    Transform* transform = components->Get<Transform>(entity.GetId());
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
    int current = 0;
    // Only the current health: the archetype's maximum stays.
    if (health && stream.ReadInt("health", current) && current > 0)
        health->objectHealth = current;

    auto* actions = components->Get<ActionList>(entity.GetId());
    if (!actions || !stream.HasMember("actions"))
        return;
    ObjectFactory* factory = ObjectFactory::GetInstance();
    stream.EnterMember("actions");
    for (unsigned j = 0; j < stream.GetArraySize(); ++j)
    {
        stream.EnterElement(static_cast<int>(j));
        Object* built = factory->BuildFromStream("action", stream);
        if (auto* action = dynamic_cast<Action*>(built))
        {
            // After the actions the archetype brought.
            action->SetParent(actions);
            actions->PushBack(action);
        }
        else
        {
            delete built;
        }
        stream.Pop();
    }
    stream.Pop();
}
