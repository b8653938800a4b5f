#include <memory>

#include <gtest/gtest.h>
#include <imgui.h>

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
