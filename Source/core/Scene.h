// One loaded scene file: its name and the entities it owns.
#pragma once

#include "core/Object.h"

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
    // Makes every entity live at once, for a scene the editor built without broadcasting their ids.
    void RegisterEntities() const;

private:
    EntityContainer* entities;
};
