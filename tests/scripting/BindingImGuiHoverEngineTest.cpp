#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include <SDL2/SDL.h>

#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "editor/EditorSystem.h"
#include "gameplay/BehaviorSystem.h"
#include "graphics/RenderFixture.h"
#include "platform/PlatformSystem.h"
#include "scripting/LuaState.h"
#include "support/LuaChunk.h"
#include "support/PrivateDisplay.h"

namespace
{
// The whole engine in a real window under Xvfb: the mouse is moved with SDL, which moves the X pointer, so both
// the game's input and the editor's back end see it as they would a user's.
class BindingImGuiHoverEngineTest : public RenderFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Started()) << "Xvfb did not start";
        RenderFixture::SetUp();
        StartWindowed();
        ImGui::GetIO().IniFilename = nullptr;
    }

    // An X server of this test's own: the real pointer it moves would otherwise also move over the windows of tests
    // running beside it on a shared display and undo the motions they push.
    PrivateDisplay display;

    static void MoveMouse(int x, int y)
    {
        SDL_WarpMouseInWindow(PlatformSystem::InstanceIfCreated()->GetWindow(), x, y);
        SDL_PumpEvents();
    }

    // What a script sees from ImGuiWindowHover after a few frames for the mouse to be noticed.
    bool ScriptSeesHover()
    {
        Step(3);
        lua_State* state = BehaviorSystem::GetInstance()->GetLuaState()->GetState();
        const LuaResult result = RunChunk(state, "hovered = ImGuiWindowHover()");
        EXPECT_TRUE(result.ok) << result.message;
        lua_getglobal(state, "hovered");
        const bool hovered = lua_toboolean(state, -1);
        lua_pop(state, 1);
        return hovered;
    }

    static void ToggleEditor() { MessageSystem::PostMessage(new ViewDearImGui()); }
};

TEST_F(BindingImGuiHoverEngineTest, TrueOnlyWhileTheShownEditorIsUnderTheMouse)
{
    // Where the "Debug" window opens, before the editor has drawn a frame and while it is hidden.
    MoveMouse(120, 120);
    EXPECT_FALSE(ScriptSeesHover()) << "hidden, before the editor's first frame";

    ToggleEditor();
    Step(2);
    const ImGuiWindow* debug = ImGui::FindWindowByName("Debug");
    ASSERT_NE(debug, nullptr);
    const int insideX = static_cast<int>(debug->Pos.x + debug->Size.x * 0.5f);
    const int insideY = static_cast<int>(debug->Pos.y + debug->Size.y * 0.5f);
    const int width = PlatformSystem::InstanceIfCreated()->GetWindowWidth();
    const int height = PlatformSystem::InstanceIfCreated()->GetWindowHeight();
    ASSERT_LT(debug->Pos.x + debug->Size.x, width - 20.0f) << "no room beside the window for the mouse";

    MoveMouse(insideX, insideY);
    EXPECT_TRUE(ScriptSeesHover()) << "shown, mouse on its window at " << insideX << ", " << insideY;
    MoveMouse(width - 10, height - 10);
    EXPECT_FALSE(ScriptSeesHover()) << "shown, mouse off its window";
    MoveMouse(insideX, insideY);
    EXPECT_TRUE(ScriptSeesHover()) << "shown, mouse back on its window";

    ToggleEditor();
    EXPECT_FALSE(ScriptSeesHover()) << "hidden, mouse where its window was";
}
} // namespace
