/*
 * Steps each entity that has a Physics once per frame, scaling dt by its Time when it has one.
 * Integrate writes the new rotation and position into the Transform.
 */
#include "gameplay/PhysicsSystem.h"

#include "core/ComponentManager.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "gameplay/Physics.h"

PhysicsSystem::PhysicsSystem()
{
    name = "PhysicsSystem";
}

PhysicsSystem::~PhysicsSystem() = default;

bool PhysicsSystem::Initialize()
{
    return true;
}

void PhysicsSystem::Update(float dt)
{
    ComponentManager* manager = ComponentManager::GetInstance();
    if (!manager)
        return;
    auto walk = manager->WalkOf<Physics>();
    while (Physics* physics = walk.Next())
    {
        const int id = walk.Id();
        const Time* time = manager->Get<Time>(id);
        Integrate(physics, manager->Get<Transform>(id), time ? dt * time->GetScaler() : dt);
    }
}

void PhysicsSystem::Render()
{
}

void PhysicsSystem::Integrate(Physics* p, Transform* t, float dt) const
{
    if (!p || !t)
        return;
    // Saved before moving, so the position of the previous step stays available after this one.
    p->oldPosition = glm::vec2(t->position.x, t->position.y);

    t->rotation = t->rotation + p->rotationalVelocity * dt;
    t->dirty = true;

    // Single precision, in exactly this order: the game's movement was tuned against these values.
    const float k = 1.0f - p->friction;
    const float m = p->mass * 0.0001f * massScale + 1.0f;
    // With friction 0.1, mass 1000 and massScale 1: k is 0.9, m is 1.1, k/m is about 0.818, and
    // damping is 1 - (0.082 + 0.1) = 0.818. With mass 0 the damping is just 1 - friction.
    const float damping = 1.0f - ((k - k / m) + p->friction);

    p->velocity.x = (p->acceleration.x * dt + p->velocity.x) * damping;
    p->velocity.y = (p->acceleration.y * dt + p->velocity.y) * damping;

    // Uses the velocity just updated; z and w are reset to 0 and 1.
    t->position = glm::vec4(t->position.x + p->velocity.x * dt, t->position.y + p->velocity.y * dt, 0.0f, 1.0f);
    t->dirty = true;
}
