#include "graphics/GraphicsSystem.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "core/AssetLibrary.h"
#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/Message.h"
#include "core/Messages.h"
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
    const SceneSystem* scenes = SceneSystem::Existing();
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

        const Entity* entity = scenes ? scenes->GetEntity(sprite->GetId()) : nullptr;
        const std::string entityName = entity ? entity->GetName() : std::string();
        const bool player = StartsWith(entityName, "Player");
        if (!entity || !(player || StartsWith(entityName, "bullet") || StartsWith(entityName, "chaseEnemyAttack")))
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
