// One loaded scene file: its name and the entities it owns.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <glm/vec4.hpp>

#include "core/Object.h"

class Entity;
class EntityContainer;

class Scene : public Object
{
public:
    Scene();
    // Deletes the entities last to first, each with its components.
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* Create() { return new Scene(); }

    // Reads the member "scene" of the current node; a background colour or texture it names becomes global.
    void Read(Stream& stream) override;
    void Write(Stream& stream) override;
    // A NewEntity message hands its entity to this scene.
    bool HandleMessage(Message* message) override;

    EntityContainer& GetEntities() const { return *entities; }
    // Never the same for two scenes of a run, even when one takes the memory of another that was deleted.
    unsigned long long GetSerial() const { return serial; }
    // Makes every entity live at once, for a scene the editor built without broadcasting their ids.
    void RegisterEntities() const;
    // Whether game time has run while the scene was on the stack: its entities then hold a run's state.
    bool HasBeenPlayed() const { return played; }
    void MarkPlayed() { played = true; }

    // What a scene asks of the folders above core; the game's assembly installs them. Without them a scene keeps
    // its background to itself.
    struct Hooks
    {
        // The entity is about to be deleted: nothing above may keep pointing at it.
        std::function<void(Entity*)> entityLeaving;
        std::function<void(const glm::vec4&)> backgroundColorRead;
        std::function<void(const std::string&)> backgroundTextureRead;
        std::function<glm::vec4()> backgroundColor;
        std::function<std::string()> backgroundTexture;
    };
    static inline Hooks hooks;
    // Runs the entityLeaving hook, if any, for an entity about to be deleted.
    static void AnnounceLeaving(Entity* entity);

    // The global background as it shows now, and putting such a one back: the editor's waiting scene has read
    // its own into the game, and a dropped one must not leave it behind.
    struct Background
    {
        glm::vec4 color{1.0f};
        std::string texture;
    };
    static Background ShowingBackground();
    static void RestoreBackground(const Background& background);

private:
    static inline unsigned long long serials = 0;
    const unsigned long long serial = ++serials;
    EntityContainer* entities;
    // The background keys the scene was read with; a scene writes these, not whatever shows when it is saved,
    // and a scene without them writes none.
    std::optional<glm::vec4> backgroundColor;
    std::optional<std::string> backgroundTexture;
    bool played = false;
};
