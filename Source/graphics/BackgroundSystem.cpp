#include "graphics/BackgroundSystem.h"

#include "graphics/SpriteSource.h"

BackgroundSystem::BackgroundSystem()
{
}

BackgroundSystem::~BackgroundSystem() = default;

bool BackgroundSystem::Initialize()
{
    return true;
}

void BackgroundSystem::Update(float)
{
}

void BackgroundSystem::Render()
{
}

void BackgroundSystem::SetBackgroundColor(const glm::vec4& color)
{
    if (BackgroundSystem* background = Existing())
        background->sprite.color = color;
}

void BackgroundSystem::SetBackgroundTexture(const std::string& name)
{
    if (BackgroundSystem* background = Existing())
        background->sprite.SetSprite(name);
}

glm::vec4 BackgroundSystem::GetBackgroundColor()
{
    const BackgroundSystem* background = Existing();
    return background ? background->sprite.color : glm::vec4(1.0f, 1.0f, 1.0f, 1.0f);
}

std::string BackgroundSystem::GetBackgroundTextureName()
{
    const BackgroundSystem* background = Existing();
    const SpriteSource* source = background ? background->sprite.GetSpriteSource() : nullptr;
    return source ? source->GetName() : std::string();
}
