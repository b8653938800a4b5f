#include "graphics/GraphicsSystem.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "core/AssetLibrary.h"
#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/EntityContainer.h"
#include "core/Message.h"
#include "core/Messages.h"
#include "core/Scene.h"
#include "core/SceneSystem.h"
#include "core/Transform.h"
#include "graphics/CameraSystem.h"
#include "graphics/Renderer.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"

namespace
{
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// How the grey-out treats an entity's sprite, by its name.
enum class Exemption
{
    None,
    Player,
    Object
};

Exemption ExemptionOf(const std::string& name)
{
    if (StartsWith(name, "Player"))
        return Exemption::Player;
    if (StartsWith(name, "bullet") || StartsWith(name, "chaseEnemyAttack"))
        return Exemption::Object;
    return Exemption::None;
}

// Every scene entity's exemption by id, built once per pass: looking each sprite's entity up by id would scan
// all entities per sprite. The first entity with an id wins, as in the scene system's own lookup.
std::unordered_map<int, Exemption> ExemptionsById(const SceneSystem* scenes)
{
    std::unordered_map<int, Exemption> exemptions;
    if (!scenes)
        return exemptions;
    for (const Scene* scene : scenes->GetScenes())
    {
        for (const Entity* entity : scene->GetEntities().entities)
            exemptions.try_emplace(entity->GetId(), ExemptionOf(entity->GetName()));
    }
    return exemptions;
}

// The exemption of a sprite's entity; a sprite without a scene entity has none.
Exemption Find(const std::unordered_map<int, Exemption>& exemptions, int id)
{
    const auto found = exemptions.find(id);
    return found == exemptions.end() ? Exemption::None : found->second;
}

// What drawing a renderer's sprites one by one leaves in its program, for whatever draws with it after the pass
// (a circle's outline, say): the last sprite's texture, transform and matrices, and the last sheet's frame.
struct LastDrawn
{
    Renderer* renderer = nullptr;
    Sprite* sprite = nullptr;
    Transform* transform = nullptr;
    Sprite* withSheet = nullptr;
};

using SpritePairs = std::vector<std::pair<Sprite*, Transform*>>;

void DrawOneByOne(const SpritePairs& pairs, const std::unordered_map<int, Exemption>& exemptions, const glm::mat4& view,
                  const glm::mat4& projection)
{
    AssetLibrary* assets = AssetLibrary::GetInstance();
    for (const auto& [sprite, transform] : pairs)
    {
        Renderer* renderer = assets->GetRenderer(sprite->renderer);
        if (!renderer)
            continue;
        renderer->SetSpriteSource(sprite->spriteSource);
        renderer->SetFrame(sprite->spriteSource, static_cast<int>(sprite->frame));
        renderer->SetTransform(transform->GetMatrix());
        renderer->SetView(view);
        renderer->SetProjection(projection);

        const Exemption exemption = Find(exemptions, sprite->GetId());
        if (exemption == Exemption::None)
        {
            renderer->Draw(sprite->color, sprite->fade);
            continue;
        }
        if (exemption == Exemption::Player)
            renderer->SetPlayerPosition(transform->GetPosition());
        if (Renderer::HasContext())
        {
            glUseProgram(renderer->program);
            glUniform1f(renderer->grayscaleLocation, 0.0f);
            glUniform1f(renderer->grayThicknessLocation, 0.0f);
            glUseProgram(0);
        }
        renderer->Draw(sprite->color, sprite->fade);
        renderer->SetGrayscale(renderer->grayscaleAmount, renderer->grayscaleThickness);
    }
}

// Runs of sprites that share a renderer and texture go out as one instanced draw each; instances is the
// caller's, kept between frames so that its storage is reused.
void DrawBatched(const SpritePairs& pairs, const std::unordered_map<int, Exemption>& exemptions, const glm::mat4& view,
                 const glm::mat4& projection, std::vector<SpriteInstance>& instances)
{
    AssetLibrary* assets = AssetLibrary::GetInstance();
    // Few renderers take part, so a list beats a map.
    std::vector<LastDrawn> used;
    // Every run's sprites are gathered first and uploaded once: changing a buffer between draws would make the
    // software renderer wait for the draws before.
    struct Run
    {
        Renderer* renderer;
        SpriteSource* source;
        int first;
        int count;
    };
    std::vector<Run> runs;
    instances.clear();
    const SpriteSource* currentSource = nullptr;
    const std::string* lastName = nullptr;
    Renderer* lastRenderer = nullptr;
    for (const auto& [sprite, transform] : pairs)
    {
        Renderer* renderer =
            lastName && *lastName == sprite->renderer ? lastRenderer : assets->GetRenderer(sprite->renderer);
        lastName = &sprite->renderer;
        lastRenderer = renderer;
        if (!renderer)
            continue;
        auto last = std::find_if(used.begin(), used.end(), [&](const LastDrawn& l) { return l.renderer == renderer; });
        if (last == used.end())
        {
            renderer->BeginBatches(view, projection);
            last = used.insert(used.end(), LastDrawn{.renderer = renderer});
        }
        SpriteSource* source = sprite->spriteSource;
        // A run goes on while the renderer and its texture stay; sources of one texture share a run.
        const bool sameTexture =
            currentSource == source || (currentSource && source && currentSource->GetTexture() == source->GetTexture());
        if (runs.empty() || renderer != runs.back().renderer || !sameTexture)
        {
            runs.push_back({renderer, source, static_cast<int>(instances.size()), 0});
            currentSource = source;
        }
        ++runs.back().count;

        SpriteInstance& instance = instances.emplace_back();
        instance.transform = transform->GetMatrix();
        instance.color = sprite->color;
        if (source)
            instance.texCoordShift = Renderer::FrameCell(source->rows, source->cols, static_cast<int>(sprite->frame));
        const Exemption exemption = Find(exemptions, sprite->GetId());
        if (exemption == Exemption::Player)
            renderer->SetPlayerPosition(transform->GetPosition());
        instance.playerPosition = renderer->playerPosition;
        if (exemption == Exemption::None)
            instance.shading = {sprite->fade, std::clamp(renderer->grayscaleAmount, 0.0f, 1.0f),
                                renderer->grayscaleThickness, 0.0f};
        else
            instance.shading = {sprite->fade, 0.0f, 0.0f, 0.0f};

        last->sprite = sprite;
        last->transform = transform;
        if (source)
            last->withSheet = sprite;
    }
    for (const LastDrawn& last : used)
        last.renderer->UploadBatches(instances.data(), static_cast<int>(instances.size()));
    for (const Run& run : runs)
    {
        run.renderer->SetSpriteSource(run.source);
        run.renderer->DrawBatch(run.first, run.count);
    }

    for (const LastDrawn& last : used)
    {
        Renderer* renderer = last.renderer;
        if (last.withSheet)
            renderer->SetFrame(last.withSheet->spriteSource, static_cast<int>(last.withSheet->frame));
        renderer->SetSpriteSource(last.sprite->spriteSource);
        renderer->SetTransform(last.transform->GetMatrix());
        renderer->SetView(view);
        renderer->SetProjection(projection);
    }
}
} // namespace

GraphicsSystem::GraphicsSystem()
{
    name = "GraphicsSystem";
}

GraphicsSystem::~GraphicsSystem() = default;

bool GraphicsSystem::Initialize()
{
    return true;
}

void GraphicsSystem::Update(float)
{
}

bool GraphicsSystem::HandleMessage(Message* message)
{
    return CameraSystem::ReceiveMatrices(message, view, projection);
}

void GraphicsSystem::Render()
{
    ComponentManager* components = ComponentManager::GetInstance();
    if (!components)
        return;
    SpritePairs pairs;
    for (int id : components->GetEntityIds())
    {
        Sprite* sprite = components->GetSprite(id);
        Transform* transform = components->GetTransform(id);
        if (sprite && transform)
            pairs.emplace_back(sprite, transform);
    }
    // Stable: within a layer, sprites draw in entity order.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first->layer < b.first->layer; });
    const std::unordered_map<int, Exemption> exemptions = ExemptionsById(SceneSystem::Existing());
    if (batched)
        DrawBatched(pairs, exemptions, view, projection, instances);
    else
        DrawOneByOne(pairs, exemptions, view, projection);
}
