// A collision shape with its collision script ("cs_" + name) and physical flags. The shapes are
// CircleCollider and BoxCollider; an entity has at most one collider, whichever its kind.
#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "core/Component.h"
#include "gameplay/ColliderType.h"
#include "gameplay/HeldScript.h"
#include "gameplay/Rigidbody.h"

class BoxCollider;
class Transform;

class Collider : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::Collider;

    // Indexes of the script's hooks.
    enum Hook : std::size_t
    {
        OnStart = 0,
        OnStay = 1,
        OnExit = 2,
    };

    ColliderType GetColliderType() const { return colliderType; }
    void SetOffset(const glm::vec4& value) { offset = value; }
    glm::vec4 GetOffset() const { return offset; }
    // Loads "cs_" + name; setting it again replaces the environment and the hooks. A failure is traced.
    void SetCollisionScript(const std::string& scriptName);
    // The same for scripts: a failure leaves as an exception, which the calling script receives as an error.
    void LoadCollisionScript(const std::string& scriptName) { script.Load(scriptName); }
    // The script name without "cs_"; empty when none was ever set.
    std::string GetScriptName() const;
    const HeldScript& GetScript() const { return script; }
    void SetColliderTag(const std::string& tag) { colliderTag = tag; }
    std::string GetColliderTag() const { return colliderTag; }
    // The collider's own flags: changes made through the reference change the collider.
    Rigidbody& GetRigidbody() { return rigidbody; }
    void SetIsActive(bool active) { isActive = active; }
    bool GetIsActive() const { return isActive; }

    // The radius of a circle, the full width of a box.
    virtual float GetSize() const = 0;

    // Whether the two shapes overlap; never when either entity has no Transform.
    bool IsColliding(const Collider& other) const;
    // The same on the two entities' Transforms as the caller already holds them (either may be null).
    bool IsColliding(const Collider& other, const Transform* self, const Transform* them) const;
    // Called on a circle: the circle-box test, on entity positions (offsets are not used).
    bool CircleIntersectsBox(const BoxCollider& box) const;
    bool CircleIntersectsBox(const BoxCollider& box, const Transform* self, const Transform* them) const;
    // Moves this collider's entity away from the other's, never the other's.
    void ResolveOverlap(const Collider& other);
    void ResolveOverlap(const Collider& other, Transform* self, const Transform* them);

    // The entities this collider touches; an ended contact is overwritten with 0 in place.
    const std::vector<int>& GetContacts() const { return contacts; }
    // How many entries of the contacts are not 0: a search can stop once it has met them all.
    std::size_t GetLiveContacts() const { return liveContacts; }
    bool HasContact(int entityId) const;
    // Overwrites every entry equal to the id with 0.
    void ClearContact(int entityId);
    void AddContact(int entityId);

    // Protected hook calls; errors inside them are traced once each.
    void CallOnStart(int otherId);
    void CallOnStay(float dt, int otherId);
    void CallOnExit(int otherId);
    // Looks "onExit" up afresh and calls it without protection, so its error reaches the caller.
    void CallOnExitFresh(int otherId);

protected:
    explicit Collider(ColliderType type);
    // A copy starts without contacts and without a script: the concrete class's copy calls CopyScriptFrom once
    // every field is in place, so the script's "this" and "constructor" see a whole collider.
    Collider(const Collider& other);
    // Reloads the source's script into a fresh environment and repeats its constructor.
    void CopyScriptFrom(const Collider& other) { script.CopyFrom(other.script); }

    // The keys every collider shares, read and written inside its own object.
    void ReadCommon(Stream& stream);
    void WriteCommon(Stream& stream) const;

    ColliderType colliderType;
    HeldScript script;
    std::string colliderTag;
    std::vector<int> contacts;
    std::size_t liveContacts = 0;
    Rigidbody rigidbody;
    bool isActive = true;
    glm::vec4 offset{0.0f};
};
