// Visits the pairs of live colliders once per frame, keeps their contact lists, calls their collision scripts as
// contacts start, last and end, and pushes overlapping entities apart. A broad phase skips the pairs that can do
// nothing, keeping the all-pairs visiting order, so every hook, push and random draw happens as without it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/System.h"
#include "gameplay/CollisionBroadPhase.h"

class Collider;
class Transform;

class CollisionSystem : public SingletonSystem<CollisionSystem>
{
public:
    CollisionSystem();
    ~CollisionSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
    // EnableGodMode toggles the named entity's collider on or off.
    bool HandleMessage(Message* message) override;

    // One pass in live-id order through the broad phase; dt is the unscaled frame time handed to "onStay".
    void ProcessCollisions(float dt);
    // The same pass testing every pair of all live ids: what the broad phase and its narrower walk must match.
    void ProcessAllPairs(float dt);

private:
    // What a pair's rule did, so the broad phase knows what to read again.
    enum class PairOutcome
    {
        Nothing,
        Pushed,
        Scripted,
    };

    void Pass(float dt, bool everyPair);
    // Where a run of rows stopped: the row and the last pair index visited in it, or kNone for a finished run.
    struct RowsEnd
    {
        std::size_t row = CollisionBroadPhase::kNone;
        std::size_t after = CollisionBroadPhase::kNone;
    };
    // Visits the broad phase's rows from firstRow on, in the first row only the pairs after skipThrough. With
    // watch, it stops after the pair whose hooks filed a collider for an entity of the pass outside its ids.
    RowsEnd Rows(float dt, std::size_t count, std::size_t firstRow, std::size_t skipThrough, bool watch);
    // Whether a collider is filed now for an entity that was live at the pass start but is not among its ids.
    bool ColliderFiledOutside();
    // What the broad phase knows of the pair's contact entries spares searching the contact lists.
    using PairContacts = CollisionBroadPhase::PairContacts;
    // The Transforms are the broad phase's, good until a script runs: the pushes look them up again after hooks
    // that run scripts.
    struct PairTransforms
    {
        Transform* a = nullptr;
        Transform* b = nullptr;
    };
    // The pair's colliders as the pass found them. A hook may delete either (removing its scene or entity):
    // after a removal anywhere, Intact looks them up again and says whether both are still the ones filed.
    class PairGuard
    {
    public:
        PairGuard(const Collider& a, const Collider& b);
        bool Intact();

    private:
        const Collider* a;
        const Collider* b;
        int idA;
        int idB;
        unsigned removals;
    };
    static PairOutcome ProcessPair(Collider& a, Collider& b, float dt, const PairContacts& known,
                                   const PairTransforms& transforms);
    // Ends the contact each side holds of the other through the stored, protected "onExit"; true when a hook
    // was called.
    static bool EndContacts(Collider& a, Collider& b, const PairContacts& known, PairGuard& pair);
    // The same with "onExit" looked up afresh and called unprotected; its error is traced and the pass goes on.
    static bool EndContactsUnprotected(Collider& a, Collider& b, const PairContacts& known, PairGuard& pair);
    // Whether self holds otherId in its contacts, searching only when the broad phase cannot tell.
    static bool Holds(const Collider& self, int otherId, bool mayHold, bool exact);
    // Whether the collider's hooks may run code: the name-only kind of script runs none.
    static bool RunsScripts(const Collider& collider);

    CollisionBroadPhase broadPhase;
    // The pass's entities holding a collider at its start, with their places on the live list.
    std::vector<int> passIds;
    std::vector<std::uint64_t> passPlaces;
    std::uint64_t passEnd = 0;
    unsigned passFilings = 0;
};
