#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <sys/stat.h>

#include "core/MessageSystem.h"
#include "editor/EditorSystem.h"
#include "platform/PlatformSystem.h"
#include "support/TempWorkspace.h"

// The window and GL context of a real platform, with the editor's back ends running on them.
class EditorBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        workspace = std::make_unique<TempWorkspace>("minimal");
        workspace->WriteText(workspace->SaveFolder() / "sys_PlatformSystem.json", "{ \"Fullscreen\": false }");
    }
    void TearDown() override
    {
        delete EditorSystem::InstanceIfCreated();
        delete PlatformSystem::InstanceIfCreated();
        delete MessageSystem::InstanceIfCreated();
        workspace.reset();
    }
    std::unique_ptr<TempWorkspace> workspace;
};

TEST_F(EditorBackendTest, BackEndsDrawTheOverlayAndShutDownBeforeThePlatformClosesTheContext)
{
    PlatformSystem* platform = PlatformSystem::GetInstance();
    ASSERT_TRUE(platform->Initialize());
    ASSERT_NE(platform->GetWindow(), nullptr) << "no window: run the tests under Xvfb";
    EditorSystem* editor = EditorSystem::GetInstance();
    ASSERT_TRUE(editor->Initialize());
    ASSERT_TRUE(editor->HasBackends());
    ImGui::GetIO().IniFilename = nullptr;
    editor->SetVisible(true);
    editor->Render();
    editor->Render();
    ASSERT_NE(ImGui::GetDrawData(), nullptr);
    EXPECT_GT(ImGui::GetDrawData()->CmdListsCount, 0);
    EXPECT_NE(ImGui::GetIO().BackendRendererUserData, nullptr);

    delete platform;
    EXPECT_FALSE(editor->HasBackends());
    EXPECT_EQ(ImGui::GetIO().BackendRendererUserData, nullptr);
    EXPECT_EQ(ImGui::GetIO().BackendPlatformUserData, nullptr);
    // With the window gone the editor neither draws nor swaps.
    editor->Render();
}

// The editor's layout file is read as every game file is: a kept layout comes back, and a pipe in its place is
// refused with a line instead of blocking the first frame (ImGui would open it itself) and the exit.
TEST_F(EditorBackendTest, TheLayoutFileIsReadAsEveryGameFileIs)
{
    TraceCapture trace(*workspace);
    PlatformSystem* platform = PlatformSystem::GetInstance();
    ASSERT_TRUE(platform->Initialize());
    EditorSystem* editor = EditorSystem::GetInstance();

    workspace->WriteText("imgui.ini", "[Window][Kept]\nPos=123,45\nSize=321,234\nCollapsed=0\n");
    ASSERT_TRUE(editor->Initialize());
    ASSERT_STREQ(ImGui::GetIO().IniFilename, "imgui.ini");
    editor->SetVisible(true);
    editor->Render();
    const ImGuiWindowSettings* kept = ImGui::FindWindowSettings(ImHashStr("Kept"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Pos.x, 123);
    EXPECT_EQ(kept->Pos.y, 45);
    delete editor;

    std::filesystem::remove(workspace->Root() / "imgui.ini");
    ASSERT_EQ(mkfifo((workspace->Root() / "imgui.ini").c_str(), 0644), 0);
    editor = EditorSystem::GetInstance();
    ASSERT_TRUE(editor->Initialize());
    EXPECT_EQ(ImGui::GetIO().IniFilename, nullptr);
    editor->SetVisible(true);
    editor->Render();
    delete editor;
    const std::vector<std::string> lines = trace.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Refused File That Is Not a Regular File: imgui.ini"), 1);
}
