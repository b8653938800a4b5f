/*
 * Checks that Lua calls made in the behaviour system's state change what the renderer draws,
 * reading back frame-buffer pixels after each change. The cases run in order on one sprite, and
 * each starts from the state the previous ones left. A second test compares the renderer list Lua
 * sees with the asset library's own list.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/AssetLibrary.h"
#include "gameplay/BehaviorSystem.h"
#include "graphics/RenderFixture.h"
#include "graphics/Sprite.h"
#include "scripting/LuaState.h"
#include "support/LuaChunk.h"

namespace
{
// Clip-space x, y to window pixels (origin top left) at 1280 x 720; the fixture's camera matrices are identity.
int PixelX(float x)
{
    // For x = -0.5: (0.5 × 0.5) × 1280 = 320.
    return static_cast<int>((x + 1.0f) * 0.5f * 1280.0f);
}

int PixelY(float y)
{
    // y is flipped because pixel rows grow downward: y = 0.5 gives 0.5 × 0.5 × 720 = 180.
    return static_cast<int>((1.0f - y) * 0.5f * 720.0f);
}

const Pixel kBlack{0, 0, 0};

// Scripts change what the sprite pass draws: the frame buffer is read back after each change.
class BindingRenderEngineTest : public RenderFixture
{
protected:
    LuaResult Run(const std::string& code) const
    {
        return RunChunk(BehaviorSystem::GetInstance()->GetLuaState()->GetState(), code);
    }
};
} // namespace

TEST_F(BindingRenderEngineTest, TransformsSpritesAndRenderersSetFromScriptsChangeThePixels)
{
    StartWindowed();
    // Read before AddSprite, so it is the id the new sprite's entity receives and the scripts
    // address.
    const int id = nextId;
    AddSprite(-0.5f, 0.5f, 0.2f, 0.2f, {1.0f, 0.0f, 0.0f, 1.0f});
    DrawFrame();
    ASSERT_TRUE(Near(At(PixelX(-0.5f), PixelY(0.5f)), {255, 0, 0}));

    struct Case
    {
        const char* what;
        const char* code;
        float x, y;
        Pixel expected;
    };
    // Fading the blue sprite by 0.5 gives about half of 255, checked as 128. The empty code string
    // only redraws, so the sprite's first place can be checked.
    const Case cases[] = {
        {"setPosition moves the sprite",
         "compManager:getTransform(id):setPosition(0.5, -0.5)",
         0.5f,
         -0.5f,
         {255, 0, 0}},
        {"setColor recolours it", "compManager:getSprite(id):setColor(0, 0, 1, 1)", 0.5f, -0.5f, {0, 0, 255}},
        {"setFade fades it", "compManager:getSprite(id):setFade(0.5)", 0.5f, -0.5f, {0, 0, 128}},
        {"the old place is empty", "", -0.5f, 0.5f, kBlack},
        {"SetGrayscale on every renderer greys it",
         "compManager:getSprite(id):setFade(1) compManager:getSprite(id):setColor(1, 0, 0, 1) "
         "for _, renderer in ipairs(assetLibrary:GetRenderers()) do renderer:SetGrayscale(1, 0) end",
         0.5f,
         -0.5f,
         {76, 76, 76}},
    };
    ASSERT_TRUE(Run("id = " + std::to_string(id)));
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        ASSERT_TRUE(Run(test.code));
        DrawFrame();
        EXPECT_TRUE(Near(At(PixelX(test.x), PixelY(test.y)), test.expected));
    }
    // Grayscale is turned off again on every renderer, so later frames draw in colour.
    ASSERT_TRUE(Run("for _, renderer in ipairs(assetLibrary:GetRenderers()) do renderer:SetGrayscale(0, 0) end"));
}

TEST_F(BindingRenderEngineTest, GetRenderersListsEveryRendererMadeSoFar)
{
    StartWindowed();
    // Renderers are made on first request; any unknown name gives a plain one.
    AssetLibrary::GetInstance()->GetRenderer("SolidRender");
    AssetLibrary::GetInstance()->GetRenderer("Plain");
    const auto count = AssetLibrary::GetInstance()->GetRenderers().size();
    ASSERT_GE(count, 2u);
    // count is stored before Renderer.new runs, so the script's own renderer is not part of the
    // number compared with the C++ size.
    ASSERT_TRUE(Run("renderers = assetLibrary:GetRenderers() count = #renderers "
                    "for _, r in ipairs(renderers) do assert(getmetatable(r) == 'Renderer' and r:getName() ~= nil) end "
                    "local own = Renderer.new() own:SetGrayscale(0.5, 2)"));
    lua_State* state = BehaviorSystem::GetInstance()->GetLuaState()->GetState();
    lua_getglobal(state, "count");
    EXPECT_EQ(lua_tointeger(state, -1), static_cast<lua_Integer>(count));
    lua_pop(state, 1);
}
