#include "gameplay/CollisionSystem.h"

#include <exception>

#include "core/ComponentManager.h"
#include "core/Message.h"
#include "core/Messages.h"
#include "core/SceneSystem.h"
#include "core/Trace.h"
#include "gameplay/Collider.h"

CollisionSystem::CollisionSystem()
{
    name = "CollisionSystem";
}

CollisionSystem::~CollisionSystem() = default;

bool CollisionSystem::Initialize()
{
    return true;
}

void CollisionSystem::Update(float dt)
{
    ProcessCollisions(dt);
}

void CollisionSystem::Render()
{
}

bool CollisionSystem::HandleMessage(Message* message)
{
    const EnableGodMode* godMode = MessageAs<EnableGodMode>(message);
    if (!godMode)
        return false;
    SceneSystem* scenes = SceneSystem::Existing();
    ComponentManager* manager = ComponentManager::Existing();
    if (scenes && manager)
    {
        if (Collider* collider = manager->GetCollider(scenes->GetEntityId(godMode->entityName)))
            collider->SetIsActive(!collider->GetIsActive());
    }
    return true;
}

void CollisionSystem::ProcessCollisions(float dt)
{
    ComponentManager* manager = ComponentManager::GetInstance();
    if (!manager)
        return;
    const std::vector<int> ids = manager->GetEntityIds();
    const std::size_t n = ids.size();
    for (std::size_t a = 0; a < n; ++a)
    {
        // Fetched afresh for every pair: a hook may have removed a component since.
        if (!manager->GetCollider(ids[a]))
            continue;
        for (std::size_t b = a + 1; b < n; ++b)
        {
            Collider* colliderB = manager->GetCollider(ids[b]);
            if (!colliderB)
                continue;
            Collider* colliderA = manager->GetCollider(ids[a]);
            if (!colliderA)
                break;
            ProcessPair(*colliderA, *colliderB, dt);
        }
    }
}

void CollisionSystem::ProcessPair(Collider& a, Collider& b, float dt)
{
    const bool activeA = a.GetIsActive();
    const bool activeB = b.GetIsActive();
    if (!activeA && !activeB)
        return;
    if (!activeA)
    {
        EndContactsUnprotected(a, b);
        return;
    }
    if (!activeB || !a.IsColliding(b))
    {
        EndContacts(a, b);
        return;
    }

    const int idA = a.GetId();
    const int idB = b.GetId();
    if (!a.HasContact(idB))
    {
        a.CallOnStart(idB);
        a.AddContact(idB);
    }
    if (!b.HasContact(idA))
    {
        b.CallOnStart(idA);
        b.AddContact(idA);
    }
    a.CallOnStay(dt, idB);
    a.ResolveOverlap(b);
    b.CallOnStay(dt, idA);
    b.ResolveOverlap(a);
}

void CollisionSystem::EndContacts(Collider& a, Collider& b)
{
    const int idA = a.GetId();
    const int idB = b.GetId();
    if (a.HasContact(idB))
    {
        a.CallOnExit(idB);
        a.ClearContact(idB);
    }
    if (b.HasContact(idA))
    {
        b.CallOnExit(idA);
        b.ClearContact(idA);
    }
}

void CollisionSystem::EndContactsUnprotected(Collider& a, Collider& b)
{
    const auto endOne = [](Collider& self, int otherId)
    {
        if (!self.HasContact(otherId))
            return;
        try
        {
            self.CallOnExitFresh(otherId);
        }
        catch (const std::exception& error)
        {
            Trace::Print("Error in onExit of %s: %s", self.GetScript().GetName().c_str(), error.what());
        }
        // Cleared even after an error, so a failing script is not called again every frame.
        self.ClearContact(otherId);
    };
    endOne(a, b.GetId());
    endOne(b, a.GetId());
}
