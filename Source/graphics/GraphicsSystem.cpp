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
#include "core/Message.h"
#include "core/Messages.h"
#include "core/Scene.h"
#include "core/EntityContainer.h"
#include "core/SceneSystem.h"
#include "core/Transform.h"
#include "graphics/CameraSystem.h"
#include "graphics/Renderer.h"
#include "graphics/Sprite.h"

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
    std::vector<std::pair<Sprite*, Transform*>> pairs;
    for (int id : components->GetEntityIds())
    {
        Sprite* sprite = components->GetSprite(id);
        Transform* transform = components->GetTransform(id);
        if (sprite && transform)
            pairs.emplace_back(sprite, transform);
    }
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first->layer < b.first->layer; });

    AssetLibrary* assets = AssetLibrary::GetInstance();
    const std::unordered_map<int, Exemption> exemptions = ExemptionsById(SceneSystem::Existing());
    for (auto& [sprite, transform] : pairs)
    {
        Renderer* renderer = assets->GetRenderer(sprite->renderer);
        if (!renderer)
            continue;
        renderer->SetSpriteSource(sprite->spriteSource);
        renderer->SetFrame(sprite->spriteSource, static_cast<int>(sprite->frame));
        renderer->SetTransform(transform->GetMatrix());
        renderer->SetView(view);
        renderer->SetProjection(projection);

        const auto found = exemptions.find(sprite->GetId());
        const Exemption exemption = found == exemptions.end() ? Exemption::None : found->second;
        const bool player = exemption == Exemption::Player;
        if (exemption == Exemption::None)
        {
            renderer->Draw(sprite->color, sprite->fade);
            continue;
        }
        if (Renderer::HasContext())
        {
            if (player)
            {
                const glm::vec4 position = transform->GetPosition();
                glUseProgram(renderer->program);
                glUniform4fv(renderer->playerPositionLocation, 1, glm::value_ptr(position));
                glUseProgram(0);
            }
            glUseProgram(renderer->program);
            glUniform1f(renderer->grayscaleLocation, 0.0f);
            glUniform1f(renderer->grayThicknessLocation, 0.0f);
            glUseProgram(0);
        }
        renderer->Draw(sprite->color, sprite->fade);
        renderer->SetGrayscale(renderer->grayscaleAmount, renderer->grayscaleThickness);
    }
}
