/*
 * Gives the rendering tests a windowed engine inside a temporary workspace. SetUp links the source
 * tree's shader and font folders into the workspace, and StartWindowed writes the platform
 * settings, starts the engine and steps one frame. After that, tests draw with identity matrices,
 * read pixels or whole frames back, add coloured sprites, replace shader files or copy game data.
 * CompareFrames and Near compare the read-back colours and ignore alpha.
 */
#include "graphics/RenderFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <SDL2/SDL.h>
#include <glad/gl.h>

#include "core/ComponentManager.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/Transform.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/Sprite.h"
#include "platform/PlatformSystem.h"

namespace fs = std::filesystem;

void RenderFixture::SetUp()
{
    EngineFixture::SetUp();
    const fs::path source(QUARRELWICK_SOURCE_DIR);
    fs::create_directories(workspace->Root() / "Source");
    // Shaders and fonts are linked rather than copied, so the engine reads the source tree's files
    // in place.
    fs::create_directory_symlink(source / "Source" / "Shaders", workspace->Root() / "Source" / "Shaders");
    fs::create_directory_symlink(source / "Data" / "fonts", workspace->Root() / "Data" / "fonts");
}

void RenderFixture::StartWindowed(bool fullscreen)
{
    workspace->WriteText(workspace->SaveFolder() / "sys_PlatformSystem.json",
                         fullscreen ? "{ \"Fullscreen\": true }" : "{ \"Fullscreen\": false }");
    StartEngine();
    // A null window means no display was available to the engine.
    ASSERT_NE(PlatformSystem::InstanceIfCreated()->GetWindow(), nullptr) << "no window: run the tests under Xvfb";
    // Steps one frame, so the engine has run once before a test adds entities.
    Step();
}

void RenderFixture::HoldFocus()
{
    const PlatformSystem* platform = PlatformSystem::InstanceIfCreated();
    SDL_Window* window = platform ? platform->GetWindow() : nullptr;
    // Acts only when the window lacks input focus, raising it and then pausing 5 ms.
    if (window && !(SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS))
    {
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
        SDL_Delay(5);
    }
}

void RenderFixture::DrawFrame()
{
    GraphicsSystem* graphics = GraphicsSystem::InstanceIfCreated();
    graphics->view = glm::mat4(1.0f);
    graphics->projection = glm::mat4(1.0f);
    PlatformSystem::InstanceIfCreated()->Render();
    graphics->Render();
    glFinish();
}

Pixel RenderFixture::At(int x, int y) const
{
    const PlatformSystem* platform = PlatformSystem::InstanceIfCreated();
    unsigned char rgba[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL reads rows from the bottom, so the top-left y is flipped: y 0 reads row height - 1.
    glReadPixels(x, platform->GetWindowHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

std::vector<unsigned char> RenderFixture::ReadFrame() const
{
    const PlatformSystem* platform = PlatformSystem::InstanceIfCreated();
    const int width = platform->GetWindowWidth();
    const int height = platform->GetWindowHeight();
    // The size is worked out in size_t, four bytes per pixel, before allocating; pack alignment 1
    // leaves no padding between rows.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

Sprite* RenderFixture::AddSprite(float x, float y, float width, float height, const glm::vec4& color, int layer)
{
    const int id = nextId++;
    Sprite* sprite = Sprite::Create();
    sprite->SetId(id);
    sprite->color = color;
    sprite->SetLayer(layer);
    auto* transform = static_cast<Transform*>(Transform::Create());
    transform->SetId(id);
    transform->SetPosition(x, y);
    transform->SetScale(width, height);
    ComponentManager* components = ComponentManager::GetInstance();
    components->AddComponent(sprite);
    components->AddComponent(transform);
    MessageSystem::PostMessage(new EntityId(id));
    return sprite;
}

void RenderFixture::BreakShader(const std::string& fileName, const std::string& text)
{
    const fs::path folder = workspace->Root() / "Source" / "Shaders";
    // Removing the symlink deletes only the link. The real folder is then copied in, so the write
    // below changes the workspace copy and not the source tree.
    fs::remove(folder);
    fs::copy(fs::path(QUARRELWICK_SOURCE_DIR) / "Source" / "Shaders", folder);
    workspace->WriteText(fs::path("Source") / "Shaders" / fileName, text);
}

void RenderFixture::CopyGameData()
{
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QUARRELWICK_SOURCE_DIR) / "Data"))
    {
        // Skipped because SetUp has already linked the fonts folder into the workspace.
        if (entry.path().filename() == "fonts")
            continue;
        fs::copy(entry.path(), workspace->Root() / "Data" / entry.path().filename(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}

FrameComparison CompareFrames(const std::vector<unsigned char>& first, const std::vector<unsigned char>& second)
{
    FrameComparison comparison;
    // Steps one RGBA pixel at a time and stops at the shorter frame, comparing only the three
    // colour bytes.
    for (std::size_t i = 0; i + 3 < first.size() && i + 3 < second.size(); i += 4)
    {
        comparison.differing += std::equal(&first[i], &first[i] + 3, &second[i]) ? 0 : 1;
        // A pixel of the first frame is counted as lit when any colour byte is above 0.
        comparison.lit += first[i] + first[i + 1] + first[i + 2] > 0 ? 1 : 0;
    }
    return comparison;
}

::testing::AssertionResult Near(const Pixel& actual, const Pixel& expected, int tolerance)
{
    // Each colour channel may differ by up to tolerance; alpha is not compared.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour (" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ") is not near (" << expected.r << ", " << expected.g << ", " << expected.b
                                         << ")";
}
