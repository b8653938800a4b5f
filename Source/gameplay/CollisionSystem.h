// Tests every pair of live colliders once per frame, keeps their contact lists, calls their collision
// scripts as contacts start, last and end, and pushes overlapping entities apart. No broad phase.
#pragma once

#include "core/System.h"

class Collider;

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

    // One pass over all pairs in live-id order; dt is the unscaled frame time handed to "onStay".
    void ProcessCollisions(float dt);

private:
    static void ProcessPair(Collider& a, Collider& b, float dt);
    // Ends the contact each side holds of the other through the stored, protected "onExit".
    static void EndContacts(Collider& a, Collider& b);
    // The same with "onExit" looked up afresh and called unprotected; its error is traced and the pass goes on.
    static void EndContactsUnprotected(Collider& a, Collider& b);
};
