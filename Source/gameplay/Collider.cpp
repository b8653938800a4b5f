/*
 * Implements the collider base: loading and saving the shared keys, the shape tests, pushing an
 * overlapping entity out, the contact list and calls into the collision script. Shape tests and
 * overlap resolution look up both entities' Transforms through the ComponentManager unless the
 * caller passes them in, and a missing Transform or a Line shape means no collision. Contacts live
 * in a vector where ended entries become 0, and liveContacts counts the non-zero ones so that
 * searches can stop early.
 */
#include "gameplay/Collider.h"

#include <algorithm>
#include <cmath>

#include "core/ComponentManager.h"
#include "core/PRNG.h"
#include "core/Stream.h"
#include "core/Transform.h"
#include "gameplay/BoxCollider.h"
#include "gameplay/Physics.h"

namespace
{
const std::vector<std::string>& HookNames()
{
    // The order matches the Hook enum: index 0 is onStart, 1 onStay, 2 onExit.
    static const std::vector<std::string> names = {"onStart", "onStay", "onExit"};
    return names;
}

Transform* TransformOf(int id)
{
    ComponentManager* manager = ComponentManager::InstanceIfCreated();
    return manager ? manager->Get<Transform>(id) : nullptr;
}

bool BoxesOverlap(const glm::vec4& pA, const glm::vec3& dA, const glm::vec4& pB, const glm::vec3& dB)
{
    // Only x and y are compared, strictly: widths 2 and 2 with centres 2 apart give 2 > 2, false,
    // so boxes whose edges just touch do not overlap.
    return dA.x * 0.5f + dB.x * 0.5f > std::abs(pA.x - pB.x) && dA.y * 0.5f + dB.y * 0.5f > std::abs(pA.y - pB.y);
}

bool IsBoxLike(ColliderType type)
{
    // None counts as a box, so it takes the box-box branch of IsColliding.
    return type == ColliderType::Box || type == ColliderType::None;
}
} // namespace

Collider::Collider(ColliderType type) : Component(kType), colliderType(type), script(*this, "cs_", HookNames())
{
}

// The script member is built on this collider rather than copied, so its hooks belong to the new
// object.
Collider::Collider(const Collider& other)
    : Component(other), colliderType(other.colliderType), script(*this, "cs_", HookNames()),
      colliderTag(other.colliderTag), rigidbody(other.rigidbody), isActive(other.isActive), offset(other.offset)
{
}

void Collider::SetCollisionScript(const std::string& scriptName)
{
    script.Set(scriptName);
}

std::string Collider::GetScriptName() const
{
    return script.GetShortName();
}

void Collider::ReadCommon(Stream& stream)
{
    if (stream.HasMember("isActive"))
    {
        bool active = false;
        // A key that is present but unreadable reads as false.
        isActive = stream.ReadBool("isActive", active) && active;
    }

    if (stream.HasMember("collisionScript"))
    {
        std::string scriptName;
        // An unreadable or empty name falls back to "Default", and the constructor arguments are
        // still read.
        if (!stream.ReadString("collisionScript", scriptName) || scriptName.empty())
            scriptName = "Default";
        SetCollisionScript(scriptName);
        script.ReadConstructorArgs(stream);
    }
    else
    {
        SetCollisionScript("Default");
    }

    std::string tag;
    // A missing or empty tag leaves the current tag in place.
    if (stream.ReadString("colliderTag", tag) && !tag.empty())
        colliderTag = tag;

    const auto readFlag = [&stream](const char* key)
    {
        bool value = false;
        // A missing or unreadable flag counts as false, so reading also clears flags that were set
        // before.
        return stream.ReadBool(key, value) && value;
    };
    rigidbody.isTrigger = readFlag("isTrigger");
    rigidbody.isConstrainedX = readFlag("isConstrainedX");
    rigidbody.isConstrainedY = readFlag("isConstrainedY");
    rigidbody.isConstrainedR = readFlag("isConstrainedR");

    offset = stream.ReadVec4("offset");
}

void Collider::WriteCommon(Stream& stream) const
{
    // The tag is written even when empty, which ReadCommon then ignores.
    stream.WriteBool("isActive", isActive);
    stream.WriteString("collisionScript", script.GetShortName());
    script.WriteConstructorArgs(stream);
    stream.WriteString("colliderTag", colliderTag);
    stream.WriteBool("isTrigger", rigidbody.isTrigger);
    stream.WriteBool("isConstrainedX", rigidbody.isConstrainedX);
    stream.WriteBool("isConstrainedY", rigidbody.isConstrainedY);
    stream.WriteBool("isConstrainedR", rigidbody.isConstrainedR);
    stream.WriteVec4("offset", offset);
}

bool Collider::IsColliding(const Collider& other) const
{
    // Line shapes are rejected before the Transform look-ups.
    if (colliderType == ColliderType::Line || other.colliderType == ColliderType::Line)
        return false;
    return IsColliding(other, TransformOf(id), TransformOf(other.id));
}

bool Collider::IsColliding(const Collider& other, const Transform* self, const Transform* them) const
{
    if (colliderType == ColliderType::Line || other.colliderType == ColliderType::Line || !self || !them)
        return false;

    if (colliderType == ColliderType::Circle && other.colliderType == ColliderType::Circle)
    {
        // Only circle-circle uses the offsets: radii 1 and 1 with offset centres 2 apart touch,
        // since 2 <= 2.
        const float ax = self->position.x + offset.x;
        const float ay = self->position.y + offset.y;
        const float bx = them->position.x + other.offset.x;
        const float by = them->position.y + other.offset.y;
        const float distance = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
        return distance <= GetSize() + other.GetSize();
    }
    // Mixed pairs are always tested from the circle's side, with the other shape taken as a box.
    if (colliderType == ColliderType::Circle)
        return CircleIntersectsBox(static_cast<const BoxCollider&>(other), self, them);
    if (other.colliderType == ColliderType::Circle)
        return other.CircleIntersectsBox(static_cast<const BoxCollider&>(*this), them, self);
    if (IsBoxLike(colliderType) && IsBoxLike(other.colliderType))
    {
        return BoxesOverlap(self->position, static_cast<const BoxCollider&>(*this).dimensions, them->position,
                            static_cast<const BoxCollider&>(other).dimensions);
    }
    return false;
}

bool Collider::CircleIntersectsBox(const BoxCollider& box) const
{
    return CircleIntersectsBox(box, TransformOf(id), TransformOf(box.GetId()));
}

bool Collider::CircleIntersectsBox(const BoxCollider& box, const Transform* circleTransform,
                                   const Transform* boxTransform) const
{
    if (!circleTransform || !boxTransform)
        return false;
    const float r = GetSize();
    const float ex = std::abs(circleTransform->position.x - boxTransform->position.x);
    const float ey = std::abs(circleTransform->position.y - boxTransform->position.y);
    const float hw = box.dimensions.x * 0.5f;
    const float hh = box.dimensions.y * 0.5f;

    // ex and ey are the per-axis centre distances, so a circle farther than half-extent plus
    // radius on either axis cannot touch.
    if (ex > hw + r || ey > hh + r)
        return false;
    // Past the first test, a centre within either half-extent lies in a side band of the box and
    // touches it.
    if (ex <= hw || ey <= hh)
        return true;
    // The centre lies beyond a corner: only the corner itself can touch.
    return r * r >= (ex - hw) * (ex - hw) + (ey - hh) * (ey - hh);
}

void Collider::ResolveOverlap(const Collider& other)
{
    // Triggers never push, checked before the Transform look-ups.
    if (rigidbody.isTrigger || other.rigidbody.isTrigger)
        return;
    ResolveOverlap(other, TransformOf(id), TransformOf(other.id));
}

void Collider::ResolveOverlap(const Collider& other, Transform* self, const Transform* them)
{
    if (rigidbody.isTrigger || other.rigidbody.isTrigger || !self || !them)
        return;
    const float a = GetSize();
    const float b = other.GetSize();

    glm::vec4 d = self->position - them->position;

    // Coinciding centres have no direction to push along; pick a small random one. The draws happen
    // whether or not this collider is then moved, so the random sequence does not depend on the flags.
    if (d.x == 0.0f && d.y == 0.0f)
    {
        d.x = static_cast<float>(PRNG::Rand()) / 163835.0f - 0.1f;
        d.y = static_cast<float>(PRNG::Rand()) / 163835.0f - 0.1f;
    }

    const float dist = std::sqrt(d.x * d.x + d.y * d.y);
    // The direction is normalised over all four components, while the distance uses x and y only.
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w);
    const float nx = d.x / length;
    const float ny = d.y / length;
    // Sizes 1 and 1 at distance 1.5 give a penetration of 0.5.
    const float pen = std::abs(a + b - dist);

    ComponentManager* manager = ComponentManager::InstanceIfCreated();
    // Only an entity with Physics is moved, and only when it is free on both axes.
    if (!manager || !manager->Get<Physics>(id))
        return;
    if (rigidbody.isConstrainedX || rigidbody.isConstrainedY)
        return;

    // A partner fixed on an axis takes none of the push there, so this entity moves the whole
    // penetration on that axis, otherwise half.
    const float fx = other.rigidbody.isConstrainedX ? 1.0f : 0.5f;
    const float fy = other.rigidbody.isConstrainedY ? 1.0f : 0.5f;
    // z is reset to 0 and w to 1.
    self->position = glm::vec4(self->position.x + nx * pen * fx, self->position.y + ny * pen * fy, 0.0f, 1.0f);
    self->dirty = true;
}

bool Collider::HasContact(int entityId) const
{
    return std::find(contacts.begin(), contacts.end(), entityId) != contacts.end();
}

void Collider::ClearContact(int entityId)
{
    // 0 marks an ended entry, so it is never searched for.
    if (entityId == 0)
        return;
    // Past the last live entry every one is 0 already.
    std::size_t seen = 0;
    const std::size_t live = liveContacts;
    // The walk stops once every live entry has been met; each duplicate of the id is cleared and
    // uncounted.
    for (auto entry = contacts.begin(); entry != contacts.end() && seen < live; ++entry)
    {
        if (*entry == 0)
            continue;
        ++seen;
        if (*entry == entityId)
        {
            *entry = 0;
            --liveContacts;
        }
    }
}

void Collider::AddContact(int entityId)
{
    // Always appended, even when already present; a 0 is stored but not counted as live.
    contacts.push_back(entityId);
    if (entityId != 0)
        ++liveContacts;
}

void Collider::CallOnStart(int otherId)
{
    script.Call(OnStart, {otherId});
}

void Collider::CallOnStay(float dt, int otherId)
{
    script.Call(OnStay, {dt, otherId});
}

void Collider::CallOnExit(int otherId)
{
    script.Call(OnExit, {otherId});
}

void Collider::CallOnExitFresh(int otherId)
{
    // Looked up by name rather than by hook index.
    script.CallFresh("onExit", {otherId});
}
