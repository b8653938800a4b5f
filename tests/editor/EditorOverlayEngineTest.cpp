#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <glad/gl.h>

#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "editor/EditorSystem.h"
#include "graphics/RenderFixture.h"
#include "platform/PlatformSystem.h"

// The whole engine in a real window: the editor draws through its back ends over the game's frame.
class EditorOverlayEngineTest : public RenderFixture
{
};

TEST_F(EditorOverlayEngineTest, ViewDearImGuiShowsTheDebugWindowOverTheRunningGameAndHidesItAgain)
{
    StartWindowed();
    EditorSystem* editor = EditorSystem::InstanceIfCreated();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->HasBackends());
    ImGui::GetIO().IniFilename = nullptr;
    const int hiddenFrames = ImGui::GetFrameCount();
    Step(2);
    EXPECT_EQ(ImGui::GetFrameCount(), hiddenFrames) << "no ImGui frame while the overlay is hidden";

    MessageSystem::PostMessage(new ViewDearImGui());
    Step(3);
    EXPECT_EQ(ImGui::GetFrameCount(), hiddenFrames + 3);
    const ImGuiWindow* debug = ImGui::FindWindowByName("Debug");
    ASSERT_NE(debug, nullptr);
    EXPECT_TRUE(debug->WasActive);
    // With no saved layout the window opens large enough for its panels, not just its first lines.
    EXPECT_FLOAT_EQ(debug->Size.x, 560.0f);
    EXPECT_FLOAT_EQ(debug->Size.y, 480.0f);
    ASSERT_NE(ImGui::GetDrawData(), nullptr);
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);

    // Drawn over a cleared game frame, the window's blue title bar covers the game's black.
    PlatformSystem::InstanceIfCreated()->Render();
    editor->DrawOverlay();
    glFinish();
    const int x = static_cast<int>(debug->Pos.x + debug->Size.x * 0.5f);
    const int y = static_cast<int>(debug->Pos.y + debug->TitleBarHeight() * 0.5f);
    const Pixel title = At(x, y);
    EXPECT_GT(title.b, 60) << "at " << x << ", " << y;
    EXPECT_GT(title.b, title.r + 30) << "at " << x << ", " << y;
    const Pixel outside = At(x, static_cast<int>(debug->Pos.y + debug->Size.y) + 20);
    EXPECT_TRUE(Near(outside, Pixel{0, 0, 0}));

    MessageSystem::PostMessage(new ViewDearImGui());
    const int shownFrames = ImGui::GetFrameCount();
    Step(2);
    EXPECT_EQ(ImGui::GetFrameCount(), shownFrames);
}
