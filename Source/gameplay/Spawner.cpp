/*
 * Spawner builds entities from archetype files, hands each one to the scene through a queued
 * NewEntity message, moves it to its own entity's x and y, and records its id. Each frame the
 * SpawnSystem prunes those ids and calls Tick, which switches the spawner off at its limit and
 * otherwise runs the held script's "update" hook. Read and Write keep the settings in the
 * "spawner" member. OutsideScreenPoint works out a placement just beyond the camera's view.
 */
#include "gameplay/Spawner.h"

#include <algorithm>
#include <cmath>

#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/ObjectFactory.h"
#include "core/PRNG.h"
#include "core/Stream.h"
#include "core/Trace.h"
#include "core/Transform.h"
#include "graphics/CameraSystem.h"

namespace
{
// The names are indexed by the Hook enum: "update" sits at position 0 to match Update, so a new
// hook needs an entry in both, in the same order.
const std::vector<std::string>& HookNames()
{
    static const std::vector<std::string> names = {"update"};
    return names;
}
} // namespace

Spawner::Spawner() : Component(kType), script(*this, "ss_", HookNames())
{
}

// The held script is bound to the new component first and then copied over. spawnedIds,
// totalSpawned and counter are not copied, so a clone starts with nothing spawned and a zero
// counter.
Spawner::Spawner(const Spawner& other)
    : Component(other), limit(other.limit), spawnDelay(other.spawnDelay), isActive(other.isActive),
      entityTypes(other.entityTypes), script(*this, "ss_", HookNames())
{
    script.CopyFrom(other.script);
}

void Spawner::SetSpawnScript(const std::string& scriptName)
{
    script.Set(scriptName);
}

void Spawner::Read(Stream& stream)
{
    stream.EnterMember("spawner");
    limit = 0;
    stream.ReadInt("limit", limit);
    // Only -1 means no cap, so a spawner whose limit is below it switches itself off at its first update.
    if (limit < -1)
        Trace::Print("%s: spawner limit %d is below -1 (no cap); the spawner switches itself off at its first update",
                     stream.GetFileName().c_str(), limit);
    spawnDelay = stream.ReadFloat("spawnDelay");
    bool active = false;
    // isActive is true only when the key is read and holds true, so a missing key leaves the
    // spawner off.
    isActive = stream.ReadBool("isActive", active) && active;

    if (stream.HasMember("entityTypes"))
    {
        stream.EnterMember("entityTypes");
        const int count = static_cast<int>(stream.GetArraySize());
        // Entries are appended to the current list, and empty names are skipped.
        for (int i = 0; i < count; ++i)
        {
            std::string typeName = stream.ReadArrayString(i);
            if (!typeName.empty())
                entityTypes.push_back(std::move(typeName));
        }
        stream.Pop();
    }

    std::string scriptName;
    // A missing or empty script name falls back to "default", so SetSpawnScript always gets a
    // non-empty name.
    if (!stream.ReadString("script", scriptName) || scriptName.empty())
        scriptName = "default";
    SetSpawnScript(scriptName);
    stream.Pop();
}

void Spawner::Write(Stream& stream)
{
    stream.BeginObject("spawner");
    stream.WriteInt("limit", limit);
    stream.WriteDouble("spawnDelay", static_cast<double>(spawnDelay));
    stream.WriteBool("isActive", isActive);
    stream.BeginArray("entityTypes");
    for (const std::string& typeName : entityTypes)
        stream.WriteArrayString(typeName);
    stream.Pop();
    stream.WriteString("script", script.GetShortName());
    stream.Pop();
}

void Spawner::Spawn(int index)
{
    if (index < 0 || index >= static_cast<int>(entityTypes.size()))
        return;
    ObjectFactory* factory = ObjectFactory::InstanceIfCreated();
    // Without an ObjectFactory nothing is built, and the null goes to the failure branch below.
    Object* built =
        factory ? factory->BuildFromFile("entity", "ent_" + entityTypes[static_cast<std::size_t>(index)] + ".json")
                : nullptr;
    Entity* entity = dynamic_cast<Entity*>(built);
    if (!entity)
    {
        // An object that was built but is not an Entity is deleted here rather than queued.
        delete built;
        Trace::Print("Entity not spawned correctly!");
        return;
    }
    const int newId = entity->GetId();
    // The scene takes the entity when the message is delivered; from here on it is the queue's to hand over.
    MessageSystem::QueueMessage(new NewEntity(entity, ""), 0.0f);

    ComponentManager* manager = ComponentManager::GetInstance();
    Transform* spawned = manager ? manager->Get<Transform>(newId) : nullptr;
    const Transform* own = manager ? manager->Get<Transform>(id) : nullptr;
    // When either Transform is missing, the entity is still queued but is not placed, recorded or
    // counted toward the limit.
    if (!spawned || !own)
        return;
    // Only x and y are copied. z is set to 0 and w to 1, so the position stays a point.
    spawned->position = glm::vec4(own->position.x, own->position.y, 0.0f, 1.0f);
    spawned->dirty = true;
    // spawnedIds feeds the limit check in Tick, while totalSpawned keeps growing with each
    // recorded spawn until ResetTotalSpawned.
    spawnedIds.push_back(newId);
    ++totalSpawned;
}

void Spawner::SpawnAll()
{
    for (int i = 0; i < static_cast<int>(entityTypes.size()); ++i)
        Spawn(i);
}

void Spawner::SetEntityType(const std::string& typeName, int index)
{
    if (index < 0 || index >= static_cast<int>(entityTypes.size()))
        return;
    if (typeName.empty())
        entityTypes.erase(entityTypes.begin() + index);
    else
        entityTypes[static_cast<std::size_t>(index)] = typeName;
}

void Spawner::RemoveEntity(int index)
{
    if (index < 0 || index >= static_cast<int>(entityTypes.size()))
        return;
    entityTypes.erase(entityTypes.begin() + index);
}

void Spawner::RemoveEntityType(const std::string& typeName)
{
    entityTypes.erase(std::remove(entityTypes.begin(), entityTypes.end(), typeName), entityTypes.end());
}

void Spawner::Prune(const std::function<bool(int)>& exists)
{
    spawnedIds.erase(
        std::remove_if(spawnedIds.begin(), spawnedIds.end(), [&](int spawned) { return !exists(spawned); }),
        spawnedIds.end());
}

void Spawner::Tick(float dt)
{
    if (!isActive)
        return;
    // Example: limit 3 with three live spawned ids turns isActive false. A limit of 0, or any
    // limit below -1, does so at the first active Tick, because the count is never below it.
    if (limit != -1 && static_cast<int>(spawnedIds.size()) >= limit)
    {
        isActive = false;
        return;
    }
    // An active spawner without a loaded script does nothing more.
    if (!script.HasScript())
        return;
    script.Call(Update, {dt});
}

bool Spawner::OutsideScreenPoint(float cx, float cy, float zoom, int randomValue, float& x, float& y)
{
    // w and h are the half-extents of the view around its centre.
    const float w = zoom * 1.7777778f;
    const float h = zoom;
    const float left = cx - w;
    const float right = cx + w;
    const float top = cy + h;
    const float bottom = cy - h;
    // Top, right, bottom, left, each from its start corner to its end corner.
    const float edges[4][4] = {
        {left, top, right, top},
        {right, top, right, bottom},
        {right, bottom, left, bottom},
        {left, bottom, left, top},
    };

    // randomValue picks the direction. For example, 0 gives (1, 0), pointing right.
    const float degrees = static_cast<float>(randomValue) / 91.01945f;
    const float radians = degrees * 0.017453292f;
    const float dx = std::cos(radians);
    const float dy = std::sin(radians);
    // (ex, ey) lies w + 50 units from the centre along the direction. An edge counts as crossed
    // when the centre and this point are on opposite sides of its line, or both lie on it.
    const float ex = cx + dx * (w + 50.0f);
    const float ey = cy + dy * (w + 50.0f);

    for (const auto& edge : edges)
    {
        // (nx, ny) is the edge's direction turned a quarter and normalised. p is the line's offset
        // along it, c and e are the offsets of the centre and the far point, and k is how fast the
        // offset changes along the ray.
        float nx = edge[3] - edge[1];
        float ny = -(edge[2] - edge[0]);
        const float length = std::sqrt(nx * nx + ny * ny);
        nx /= length;
        ny /= length;
        const float p = nx * edge[0] + ny * edge[1];
        const float c = nx * cx + ny * cy;
        const float e = nx * ex + ny * ey;
        const float k = nx * dx + ny * dy;
        // A k of 0 means the ray runs parallel to this edge, so it never meets its line.
        if (k == 0.0f)
            continue;
        // The edges count as infinite lines: the first one crossed in this order wins.
        if ((c > p && p >= e) || (c < p && p <= e) || (c == p && p == e))
        {
            // r is the distance along the ray to the line, plus 50. Example: centre (0, 0), zoom
            // 10 and randomValue 0 skip the parallel top edge. The right edge has normal (-1, 0),
            // p = -17.78, c = 0 and e = -67.78, so r = 67.78 and the point is (67.78, 0).
            const float r = (p - c) / k + 50.0f;
            x = cx + dx * r;
            y = cy + dy * r;
            return true;
        }
    }
    // This is reached only when no edge line lies between the centre and the far point.
    return false;
}

bool Spawner::SetOutsideScreen()
{
    ComponentManager* manager = ComponentManager::GetInstance();
    Transform* own = manager ? manager->Get<Transform>(id) : nullptr;
    CameraSystem* camera = CameraSystem::GetInstance();
    if (!own || !camera)
        return false;
    const glm::vec3 centre = camera->GetPosition();
    float x = 0.0f;
    float y = 0.0f;
    // PRNG::Rand supplies the direction. A false result leaves the entity where it was.
    if (!OutsideScreenPoint(centre.x, centre.y, camera->GetZoom(), PRNG::Rand(), x, y))
        return false;
    own->position = glm::vec4(x, y, 0.0f, 1.0f);
    own->dirty = true;
    return true;
}
