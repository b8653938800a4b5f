// Creates entities from archetype files ("ent_" + type + ".json") at its own entity's position. What to
// spawn and when is decided by its spawner script ("ss_" + name), whose "update" runs every frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "gameplay/HeldScript.h"

class Spawner : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::Spawner;

    enum Hook : std::size_t
    {
        Update = 0,
    };

    Spawner();
    Spawner(const Spawner& other);
    Spawner& operator=(const Spawner&) = delete;
    static Component* Create() { return new Spawner(); }
    Component* Clone() const override { return new Spawner(*this); }

    void Read(Stream& stream) override;
    void Write(Stream& stream) override;

    // Builds entityTypes[index] and hands it to the active scene; an index outside the list does nothing.
    void Spawn(int index);
    void SpawnAll();
    int GetSpawnedSize() const { return static_cast<int>(spawnedIds.size()); }
    int GetLimit() const { return limit; }
    void SetLimit(int value) { limit = value; }
    void SetSpawnDelay(float value) { spawnDelay = value; }
    float GetDelay() const { return spawnDelay; }
    void SetIsActive(bool value) { isActive = value; }
    bool GetIsActive() const { return isActive; }
    // An empty name erases the entry; an index outside the list does nothing.
    void SetEntityType(const std::string& typeName, int index);
    void RemoveEntity(int index);
    void AddEntityType(std::string typeName) { entityTypes.push_back(std::move(typeName)); }
    // Erases every entry equal to the name.
    void RemoveEntityType(const std::string& typeName);
    const std::vector<std::string>& GetEntityTypes() const { return entityTypes; }
    void SetCounter(float value) { counter = value; }
    float GetCounter() const { return counter; }
    // Loads "ss_" + name and fetches its "update". A failure is traced.
    void SetSpawnScript(const std::string& scriptName);
    // The same for scripts: a failure leaves as an exception, which the calling script receives as an error.
    void LoadSpawnScript(const std::string& scriptName) { script.Load(scriptName); }
    const HeldScript& GetScript() const { return script; }
    int GetTotalSpawned() const { return totalSpawned; }
    void ResetTotalSpawned() { totalSpawned = 0; }
    int GetEntitySize() const { return static_cast<int>(entityTypes.size()); }
    const std::vector<int>& GetSpawnedIds() const { return spawnedIds; }

    // Moves the spawner's entity to a random point 50 units outside the camera's view. False when the
    // entity has no Transform or no edge was crossed.
    bool SetOutsideScreen();
    // The same placement for a given view (centre cx, cy; zoom) and a rand() value in 0..32767.
    static bool OutsideScreenPoint(float cx, float cy, float zoom, int randomValue, float& x, float& y);

    // Drops the ids of spawned entities that no longer exist, keeping the order of the rest.
    void Prune(const std::function<bool(int)>& exists);
    // One frame after pruning: switches off at the limit, else runs the script's "update" with dt, which the
    // caller has already scaled by the entity's Time.
    void Tick(float dt);

private:
    int totalSpawned = 0;
    std::vector<int> spawnedIds;
    int limit = 0;
    float spawnDelay = 0.0f;
    float counter = 0.0f;
    bool isActive = false;
    std::vector<std::string> entityTypes;
    HeldScript script;
};
