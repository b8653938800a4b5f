/*
 * Each frame's pass lists the entities holding a collider, hands them to the broad phase and walks
 * its rows and candidates in order, running every pair through ProcessPair, which starts, keeps or
 * ends contacts and pushes overlapping entities apart. Each pair's outcome tells the broad phase
 * what to read again: the two pushed entities, or everything after a script. Should a hook file a
 * collider for a live entity left out of the holder list, the pass stops after that pair, maps it
 * onto the full id list and resumes from the next pair with every pair a candidate. PairGuard lets
 * each caller of a hook notice a deleted collider and leave the pair.
 */
#include "gameplay/CollisionSystem.h"

#include <algorithm>
#include <exception>
#include <string>
#include <typeinfo>

#include "core/ComponentManager.h"
#include "core/Message.h"
#include "core/Messages.h"
#include "core/SceneSystem.h"
#include "core/Trace.h"
#include "gameplay/Collider.h"
#include "gameplay/HeldScript.h"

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
    // Any other message is left unhandled; EnableGodMode is claimed even when no scene or manager
    // exists or the entity has no collider.
    const EnableGodMode* godMode = MessageAs<EnableGodMode>(message);
    if (!godMode)
        return false;
    SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    ComponentManager* manager = ComponentManager::InstanceIfCreated();
    if (scenes && manager)
    {
        if (Collider* collider = manager->Get<Collider>(scenes->GetEntityId(godMode->entityName)))
            collider->SetIsActive(!collider->GetIsActive());
    }
    return true;
}

void CollisionSystem::ProcessCollisions(float dt)
{
    Pass(dt, false);
}

void CollisionSystem::ProcessAllPairs(float dt)
{
    Pass(dt, true);
}

void CollisionSystem::Pass(float dt, bool everyPair)
{
    ComponentManager* manager = ComponentManager::GetInstance();
    if (!manager)
        return;
    // Taken at the pass start: the fallback below matches the stopping pair against this list.
    const std::vector<int> everyId = manager->GetEntityIds();
    if (everyPair)
    {
        broadPhase.Begin(everyId, *manager, true);
        Rows(dt, everyId.size(), 0, CollisionBroadPhase::kNone, false);
        return;
    }

    // Entities without a collider pair with nothing, so the pass walks only the holders. Should a hook file a
    // collider for one it left out, the pass goes on from the same pair over every live id, testing every pair.
    passIds.clear();
    passPlaces.clear();
    auto walk = manager->WalkOf<Collider>();
    while (walk.Next())
    {
        passIds.push_back(walk.Id());
        passPlaces.push_back(walk.Place());
    }
    // passEnd bounds the places of entities live at the start, and the filing count lets
    // ColliderFiledOutside skip its walk while no collider has been filed.
    passEnd = walk.EndPlace();
    passFilings = manager->GetFilings(ComponentType::Collider);
    broadPhase.Begin(passIds, *manager);
    const RowsEnd stopped = Rows(dt, passIds.size(), 0, CollisionBroadPhase::kNone, true);
    if (stopped.row == CollisionBroadPhase::kNone)
        return;

    // The holders are a subsequence of every id, in the same order: match the stopping pair's indexes.
    std::size_t fullRow = 0;
    std::size_t fullAfter = 0;
    std::size_t j = 0;
    // With passIds {3, 7, 9}, everyId {1, 3, 5, 7, 9} and a stop at row 0 after 2, fullRow becomes
    // 1 and fullAfter 4, so the full pass resumes in row 1 after index 4.
    for (std::size_t i = 0; i <= stopped.after; ++i)
    {
        while (everyId[j] != passIds[i])
            ++j;
        if (i == stopped.row)
            fullRow = j;
        fullAfter = j++;
    }
    // The full pass is not watched: every live id is already among its ids.
    broadPhase.Begin(everyId, *manager, true);
    Rows(dt, everyId.size(), fullRow, fullAfter, false);
}

CollisionSystem::RowsEnd CollisionSystem::Rows(float dt, std::size_t count, std::size_t firstRow,
                                               std::size_t skipThrough, bool watch)
{
    for (std::size_t a = firstRow; a < count; ++a)
    {
        if (!broadPhase.ColliderAt(a))
            continue;
        broadPhase.StartRow(a);
        std::size_t b = broadPhase.Next();
        // Only the resumed row skips candidates, those up to the last pair already visited.
        while (a == firstRow && skipThrough != CollisionBroadPhase::kNone && b != CollisionBroadPhase::kNone &&
               b <= skipThrough)
            b = broadPhase.Next();
        for (; b != CollisionBroadPhase::kNone; b = broadPhase.Next())
        {
            // Fetched for every pair: a hook may have removed a component since.
            Collider* colliderB = broadPhase.ColliderAt(b);
            if (!colliderB)
                continue;
            // Looked up again for each pair; once a hook removed the row's collider, the rest of
            // its pairs are left.
            Collider* colliderA = broadPhase.ColliderAt(a);
            if (!colliderA)
                break;
            const PairOutcome outcome = ProcessPair(*colliderA, *colliderB, dt, broadPhase.ContactsWith(b),
                                                    {.a = broadPhase.TransformAt(a), .b = broadPhase.TransformAt(b)});
            // Checked before any refresh, so the returned pair is the last one visited and the
            // resumed pass starts after it.
            if (watch && ColliderFiledOutside())
                return {.row = a, .after = b};
            switch (outcome)
            {
            case PairOutcome::Scripted:
                broadPhase.RefreshAll();
                break;
            case PairOutcome::Pushed:
                broadPhase.Refresh(a);
                broadPhase.Refresh(b);
                break;
            case PairOutcome::Nothing:
                break;
            }
        }
    }
    return {};
}

bool CollisionSystem::ColliderFiledOutside()
{
    const ComponentManager* manager = ComponentManager::InstanceIfCreated();
    // The count is taken again here, so the walk runs once per change in filings.
    if (!manager || manager->GetFilings(ComponentType::Collider) == passFilings)
        return false;
    // Mostly colliders of entities made live during the pass, which it leaves out anyway.
    passFilings = manager->GetFilings(ComponentType::Collider);
    auto walk = manager->WalkOf<Collider>();
    // Assumes the walk yields places in increasing order, as passPlaces was filled by the same
    // walk; places from passEnd on belong to entities made live during the pass.
    while (walk.Next() && walk.Place() < passEnd)
    {
        if (!std::binary_search(passPlaces.begin(), passPlaces.end(), walk.Place()))
            return true;
    }
    return false;
}

bool CollisionSystem::RunsScripts(const Collider& collider)
{
    const HookScript& script = collider.GetScript().Get();
    // typeid of a reference to a polymorphic object gives its dynamic type, so any subclass of
    // HookScript counts as running code.
    return typeid(script) != typeid(HookScript);
}

bool CollisionSystem::Holds(const Collider& self, int otherId, bool mayHold, bool exact)
{
    // A false mayHold answers without searching, and an exact broad phase answers true without
    // searching either.
    return mayHold && (exact || self.HasContact(otherId));
}

CollisionSystem::PairGuard::PairGuard(const Collider& a, const Collider& b)
    : a(&a), b(&b), idA(a.GetId()), idB(b.GetId()), removals(ComponentManager::GetRemovalCount())
{
}

bool CollisionSystem::PairGuard::Intact()
{
    if (ComponentManager::GetRemovalCount() == removals)
        return true;
    const ComponentManager* manager = ComponentManager::InstanceIfCreated();
    if (!manager || manager->Get<Collider>(idA) != a || manager->Get<Collider>(idB) != b)
        return false;
    // Taken again after a successful lookup, so the next check is cheap until another removal.
    removals = ComponentManager::GetRemovalCount();
    return true;
}

CollisionSystem::PairOutcome CollisionSystem::ProcessPair(Collider& a, Collider& b, float dt, const PairContacts& known,
                                                          const PairTransforms& transforms)
{
    // With both inactive no contact is ended at all; an inactive row collider ends its contacts
    // through the unprotected path, an inactive or separate other one through the protected path.
    const bool activeA = a.GetIsActive();
    const bool activeB = b.GetIsActive();
    if (!activeA && !activeB)
        return PairOutcome::Nothing;
    PairGuard pair(a, b);
    if (!activeA)
        return EndContactsUnprotected(a, b, known, pair) ? PairOutcome::Scripted : PairOutcome::Nothing;
    if (!activeB || !a.IsColliding(b, transforms.a, transforms.b))
        return EndContacts(a, b, known, pair) ? PairOutcome::Scripted : PairOutcome::Nothing;

    // Checked before the hooks run: a hook may replace either collider.
    const bool scripted = RunsScripts(a) || RunsScripts(b);
    const int idA = a.GetId();
    const int idB = b.GetId();
    // After each hook the pair is left as soon as a hook deleted either collider.
    if (!Holds(a, idB, known.rowMayHold, known.exact))
    {
        // The entry is added only after Intact confirms the pair, as the hook may have deleted the
        // collider it would be written into.
        a.CallOnStart(idB);
        if (!pair.Intact())
            return PairOutcome::Scripted;
        a.AddContact(idB);
    }
    if (!Holds(b, idA, known.otherMayHold, known.exact))
    {
        b.CallOnStart(idA);
        if (!pair.Intact())
            return PairOutcome::Scripted;
        b.AddContact(idA);
    }
    a.CallOnStay(dt, idB);
    if (!pair.Intact())
        return PairOutcome::Scripted;
    // After a script the broad phase's Transforms may be stale, so the push looks them up itself.
    if (scripted)
        a.ResolveOverlap(b);
    else
        a.ResolveOverlap(b, transforms.a, transforms.b);
    b.CallOnStay(dt, idA);
    if (!pair.Intact())
        return PairOutcome::Scripted;
    if (scripted)
        b.ResolveOverlap(a);
    else
        b.ResolveOverlap(a, transforms.b, transforms.a);
    // A pair whose hooks ran scripts reports Scripted even when it pushed, since the broad phase
    // must then read every collider again.
    return scripted ? PairOutcome::Scripted : PairOutcome::Pushed;
}

bool CollisionSystem::EndContacts(Collider& a, Collider& b, const PairContacts& known, PairGuard& pair)
{
    bool scripted = false;
    const int idA = a.GetId();
    const int idB = b.GetId();
    if (Holds(a, idB, known.rowMayHold, known.exact))
    {
        // Read before the hook runs, as the hook may replace the collider.
        scripted = scripted || RunsScripts(a);
        a.CallOnExit(idB);
        // A deleted collider counts as a script having run, so the broad phase reads everything
        // again.
        if (!pair.Intact())
            return true;
        a.ClearContact(idB);
    }
    if (Holds(b, idA, known.otherMayHold, known.exact))
    {
        scripted = scripted || RunsScripts(b);
        b.CallOnExit(idA);
        if (!pair.Intact())
            return true;
        b.ClearContact(idA);
    }
    return scripted;
}

bool CollisionSystem::EndContactsUnprotected(Collider& a, Collider& b, const PairContacts& known, PairGuard& pair)
{
    bool scripted = false;
    // False when the hook deleted either collider.
    const auto endOne = [&scripted, &known, &pair](Collider& self, int otherId, bool mayHold)
    {
        if (!Holds(self, otherId, mayHold, known.exact))
            return true;
        scripted = scripted || RunsScripts(self);
        // Copied before the call: the hook may delete self, and the error trace still needs the
        // name.
        const std::string name = self.GetScript().GetName();
        try
        {
            self.CallOnExitFresh(otherId);
        }
        catch (const std::exception& error)
        {
            Trace::Print("Error in onExit of %s: %s", name.c_str(), error.what());
        }
        if (!pair.Intact())
            return false;
        // Cleared even after an error, so a failing script is not called again every frame.
        self.ClearContact(otherId);
        return true;
    };
    const int idA = a.GetId();
    const int idB = b.GetId();
    // The other side's exit runs only when the first call left both colliders filed.
    if (endOne(a, idB, known.rowMayHold))
        endOne(b, idA, known.otherMayHold);
    return scripted;
}
