#include "graphics/GraphicsSystem.h"

#include <malloc.h>

#include <algorithm>
#include <string>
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
#include "core/Trace.h"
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

using Exemption = GraphicsSystem::Exemption;

// How many objects ahead a pass over scattered ones asks for the next: enough to cover a miss to memory.
constexpr std::size_t kAhead = 8;

// Asks for every cache line of the object.
template <class T> void PrefetchWhole(const T* object)
{
    const char* bytes = reinterpret_cast<const char*>(object);
    for (std::size_t line = 0; line < sizeof(T); line += 64)
        __builtin_prefetch(bytes + line);
}

Exemption ExemptionOf(const std::string& name)
{
    // Every entity's name is asked every pass: the first letter rules most of them out at once.
    switch (name.empty() ? '\0' : name.front())
    {
    case 'P':
        return StartsWith(name, "Player") ? Exemption::Player : Exemption::None;
    case 'b':
        return StartsWith(name, "bullet") ? Exemption::Object : Exemption::None;
    case 'c':
        return StartsWith(name, "chaseEnemyAttack") ? Exemption::Object : Exemption::None;
    default:
        return Exemption::None;
    }
}

// Every scene entity's exemption by id, built once per pass into storage kept between passes: looking each
// sprite's entity up by id would scan all entities per sprite. Ids are handed out one by one and never reused, so
// a list indexed by id serves. The first entity with an id wins, as in the scene system's own lookup.
void FillExemptions(const SceneSystem* scenes, std::vector<Exemption>& exemptions)
{
    exemptions.clear();
    if (!scenes)
        return;
    for (const Scene* scene : scenes->GetScenes())
    {
        const std::vector<Entity*>& entities = scene->GetEntities().entities;
        for (std::size_t i = 0; i < entities.size(); ++i)
        {
            // The entities lie all over the heap: asking ahead overlaps their cache misses.
            if (i + kAhead < entities.size())
                PrefetchWhole(entities[i + kAhead]);
            const Entity* entity = entities[i];
            const int id = entity->GetId();
            if (id < 0)
                continue;
            const auto place = static_cast<std::size_t>(id);
            if (place >= exemptions.size())
                exemptions.resize(place + 1, Exemption::Unset);
            if (exemptions[place] == Exemption::Unset)
                exemptions[place] = ExemptionOf(entity->GetName());
        }
    }
}

// The exemption of a sprite's entity; a sprite without a scene entity has none.
Exemption Find(const std::vector<Exemption>& exemptions, int id)
{
    if (id < 0 || static_cast<std::size_t>(id) >= exemptions.size())
        return Exemption::None;
    const Exemption exemption = exemptions[static_cast<std::size_t>(id)];
    return exemption == Exemption::Unset ? Exemption::None : exemption;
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

void DrawOneByOne(const SpritePairs& pairs, const std::vector<Exemption>& exemptions, const glm::mat4& view,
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

// Runs of sprites that share a renderer and texture go out as one draw each.
void DrawBatched(const SpritePairs& pairs, const std::vector<Exemption>& exemptions, const glm::mat4& view,
                 const glm::mat4& projection)
{
    AssetLibrary* assets = AssetLibrary::GetInstance();
    // Few renderers take part, so a list beats a map.
    std::vector<LastDrawn> used;
    // Every run's sprites are gathered first and uploaded once per renderer: changing a buffer between draws would
    // make the software renderer wait for the draws before.
    struct Run
    {
        Renderer* renderer;
        SpriteSource* source;
        // The run's first sprite in its renderer's batch.
        int first;
        int count;
        // Whether any of its sprites is greyed.
        bool greyOut;
        // Whether all of its sprites are magnified everywhere, so that its texture's mip levels are not needed.
        bool magnified;
    };
    std::vector<Run> runs;
    const SpriteSource* currentSource = nullptr;
    const std::string* lastName = nullptr;
    Renderer* lastRenderer = nullptr;
    LastDrawn* last = nullptr;
    SpriteInstance instance;
    for (std::size_t i = 0; i < pairs.size(); ++i)
    {
        if (i + kAhead < pairs.size())
        {
            PrefetchWhole(pairs[i + kAhead].second);
            PrefetchWhole(pairs[i + kAhead].first);
        }
        Sprite* const sprite = pairs[i].first;
        Transform* const transform = pairs[i].second;
        if (!lastName || *lastName != sprite->renderer)
        {
            lastRenderer = assets->GetRenderer(sprite->renderer);
            last = nullptr;
        }
        lastName = &sprite->renderer;
        Renderer* renderer = lastRenderer;
        if (!renderer)
            continue;
        if (!last)
        {
            auto found =
                std::find_if(used.begin(), used.end(), [&](const LastDrawn& l) { return l.renderer == renderer; });
            if (found == used.end())
            {
                renderer->BeginBatches(view, projection);
                found = used.insert(used.end(), LastDrawn{.renderer = renderer});
            }
            last = &*found;
        }
        SpriteSource* source = sprite->spriteSource;

        const glm::mat4& matrix = transform->GetMatrix();
        instance.xAxis = glm::vec2(matrix[0]);
        instance.yAxis = glm::vec2(matrix[1]);
        instance.translation = glm::vec2(matrix[3]);
        instance.color = sprite->color;
        instance.texCoordShift = source
                                     ? Renderer::FrameCell(source->rows, source->cols, static_cast<int>(sprite->frame))
                                     : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        const Exemption exemption = Find(exemptions, sprite->GetId());
        if (exemption == Exemption::Player)
            renderer->SetPlayerPosition(transform->GetPosition());
        instance.playerPosition = glm::vec2(renderer->playerPosition);
        if (exemption == Exemption::None)
            instance.shading = {sprite->fade, std::clamp(renderer->grayscaleAmount, 0.0f, 1.0f),
                                renderer->grayscaleThickness};
        else
            instance.shading = {sprite->fade, 0.0f, 0.0f};
        const int place = renderer->AddToBatch(instance);
        const bool greyOut = instance.shading.y != 0.0f;

        // A run goes on while the renderer and its texture stay and its sprites are all greyed or all not; sources
        // of one texture share a run.
        const bool sameTexture =
            currentSource == source || (currentSource && source && currentSource->GetTexture() == source->GetTexture());
        if (runs.empty() || renderer != runs.back().renderer || !sameTexture || greyOut != runs.back().greyOut)
        {
            runs.push_back({renderer, source, place, 0, greyOut, true});
            currentSource = source;
        }
        Run& run = runs.back();
        ++run.count;
        run.magnified = run.magnified && renderer->DrawsMagnified(instance, source);

        last->sprite = sprite;
        last->transform = transform;
        if (source)
            last->withSheet = sprite;
    }
    for (const LastDrawn& drawn : used)
        drawn.renderer->UploadBatches();
    for (const Run& run : runs)
        run.renderer->DrawBatch(run.source, run.first, run.count, run.greyOut, BatchUse::Sprites, run.magnified);

    for (const LastDrawn& drawn : used)
    {
        Renderer* renderer = drawn.renderer;
        if (drawn.withSheet)
            renderer->SetFrame(drawn.withSheet->spriteSource, static_cast<int>(drawn.withSheet->frame));
        renderer->SetSpriteSource(drawn.sprite->spriteSource);
        renderer->SetTransform(drawn.transform->GetMatrix());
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
    // Mesa's software renderer takes fresh memory for every draw that changes state (tens of kilobytes) and gives
    // it all back when the frame is done. By default the C library then hands the freed top of the heap back to
    // the system and sends larger pieces to their own mappings, so every frame faults all of it in again: with
    // many short draws that costs more than the drawing. Keeping it costs no more than the busiest frame's peak.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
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
    pairs.clear();
    // While no component has left its store, a transform found last pass for the same id is still the one filed
    // under it: the sprites mostly come in the same order, so the look-up is spared for all of them.
    const unsigned removals = ComponentManager::GetRemovalCount();
    const bool reuse = removals == foundAtRemovals && components == foundIn;
    foundAtRemovals = removals;
    foundIn = components;
    std::size_t place = 0;
    auto walk = components->WalkOf<Sprite>();
    while (Sprite* sprite = walk.Next())
    {
        const int id = walk.Id();
        Transform* transform = nullptr;
        if (reuse && place < found.size() && found[place].id == id && found[place].transform)
            transform = found[place].transform;
        else
            transform = components->Get<Transform>(id);
        if (place < found.size())
            found[place] = {id, transform};
        else
            found.push_back({id, transform});
        ++place;
        if (transform)
            pairs.emplace_back(sprite, transform);
    }
    found.resize(place);
    // Stable: within a layer, sprites draw in entity order. Mostly one layer holds them all, and then the sort
    // and its buffer are spared.
    bool sorted = true;
    for (std::size_t i = 1; i < pairs.size() && sorted; ++i)
    {
        if (i + kAhead < pairs.size())
            PrefetchWhole(pairs[i + kAhead].first);
        sorted = pairs[i - 1].first->layer <= pairs[i].first->layer;
    }
    if (!sorted)
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto& a, const auto& b) { return a.first->layer < b.first->layer; });
    FillExemptions(SceneSystem::InstanceIfCreated(), exemptions);
    if (batched && AllBatchReady())
        DrawBatched(pairs, exemptions, view, projection);
    else
        DrawOneByOne(pairs, exemptions, view, projection);
}

bool GraphicsSystem::AllBatchReady()
{
    AssetLibrary* assets = AssetLibrary::GetInstance();
    bool all = true;
    const std::string* lastName = nullptr;
    for (const auto& pair : pairs)
    {
        const Sprite* sprite = pair.first;
        if (lastName && *lastName == sprite->renderer)
            continue;
        lastName = &sprite->renderer;
        const Renderer* renderer = assets->GetRenderer(sprite->renderer);
        // A renderer that is not ready draws nothing either way.
        if (!renderer || !renderer->IsReady() || renderer->IsBatchReady())
            continue;
        all = false;
        if (std::find(tracedUnbatched.begin(), tracedUnbatched.end(), renderer) == tracedUnbatched.end())
        {
            tracedUnbatched.push_back(renderer);
            Trace::Print("Renderer %s has no batched programs; its sprites are drawn one by one",
                         sprite->renderer.c_str());
        }
    }
    return all;
}
