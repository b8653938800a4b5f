// The values a developer types into one of the editor's creation forms ("New Component" or "New entity"): the
// component kinds picked so far and every field of their sections. It draws the list of kinds still on offer and
// the picked sections, and creates the picked components for an entity id.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/ComponentType.h"
#include "editor/EntityUIObjectBlueprint.h"
#include "editor/UIObjectBlueprint.h"

class Entity;
class ParticleEmitter;

class ComponentForm
{
public:
    // The two forms differ only in a few defaults and fields.
    enum class Use
    {
        NewComponent,
        NewEntity,
    };
    explicit ComponentForm(Use use);
    ~ComponentForm();
    ComponentForm(const ComponentForm&) = delete;
    ComponentForm& operator=(const ComponentForm&) = delete;

    // The "Components" list (kinds not picked and, for an entity given, not on it) and "Add Comp".
    void ShowKindList(const Entity* entity);
    // The sections of the picked kinds; closing one un-picks it.
    void ShowSections();
    // Makes the picked components, gives them the id and files them with the ComponentManager.
    void Create(int entityId) const;
    void ClearPicks() { picked.fill(false); }
    bool IsPicked(ComponentType type) const { return picked[static_cast<std::size_t>(type)]; }
    // The form's UI blueprint: a UIObjectBlueprint in "New Component", an EntityUIObjectBlueprint in "New entity".
    std::variant<UIObjectBlueprint, EntityUIObjectBlueprint>& Blueprint() { return blueprint; }

    int selectedKind = 0;

private:
    struct HealthFields
    {
        int maximum = 3;
        int current = 3;
        bool invulnerable = true;
        bool immortal = true;
        float knockback = 1.0f;
        std::string script = "default";
    };
    struct ColliderFields
    {
        bool isActive = false;
        int type = 0; // 0 Circle, 1 Box
        float radius = 0.1f;
        glm::vec3 dimensions{0.0f};
        float rotationOffset = 0.0f;
        std::string script = "Default";
        std::string tag;
        bool isTrigger = false;
        bool isConstrainedX = false;
        bool isConstrainedY = false;
        bool isConstrainedR = false;
        glm::vec4 offset{0.0f, 0.0f, 0.0f, 1.0f};
    };
    struct PhysicsFields
    {
        glm::vec4 acceleration{0.0f, 0.0f, 0.0f, 1.0f};
        float velocity[2] = {0.0f, 0.0f};
        float rotationalVelocity = 0.0f;
        float friction = 0.0f;
        float mass = 0.0f;
    };
    struct SpriteFields
    {
        glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
        int renderer = 0; // index into the renderer names
        int frame = 0;
        float fade = 1.0f;
        std::string texture = "color";
    };
    struct SpawnerFields
    {
        glm::vec4 location{0.0f};
        int limit = 0;
        float delay = 0.0f;
        float counter = 0.0f;
        bool isActive = false;
        std::string script = "default";
        std::vector<std::string> entityTypes;
        int selectedFile = 0;
    };
    struct AnimationFields
    {
        bool isLooping = false;
        int frames = 0;
        // The whole run of the frames: the total time Animation::Play spreads over them.
        float duration = 0.0f;
        float delay = 0.0f;
    };
    // What the particle part of a form keeps beside its draft emitter.
    struct EmitterFields
    {
        int renderer = 1; // index into the renderer names
        std::string texture = "color";
        // Shown, never applied: a new emitter has emitted nothing.
        int currentEmitted = 0;
    };
    struct AttachmentFields
    {
        glm::vec4 direction{0.0f, 0.0f, 0.0f, 1.0f};
        float offset = 0.0f;
        std::string parentName;
    };

    bool ForNewEntity() const { return use == Use::NewEntity; }
    void ShowHealth();
    void ShowCollider();
    void ShowPhysics();
    void ShowActionList();
    void ShowSprite();
    void ShowSpawner();
    void ShowAttachment();
    void ShowAnimation();
    void ShowEmitter();
    void ShowUI();

    Use use;
    // By ComponentType.
    std::array<bool, ComponentTypeCount> picked{};
    HealthFields health;
    ColliderFields collider;
    PhysicsFields physics;
    std::vector<std::string> actionNames;
    std::string actionName = "default";
    SpriteFields sprite;
    SpawnerFields spawner;
    AttachmentFields attachment;
    AnimationFields animation;
    EmitterFields emitter;
    // Holds every setting the form gives a new emitter; Finish copies it.
    std::unique_ptr<::ParticleEmitter> emitterDraft;
    std::variant<UIObjectBlueprint, EntityUIObjectBlueprint> blueprint;
};
