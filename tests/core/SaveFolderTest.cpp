#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/SaveFolder.h"
#include "support/TempWorkspace.h"

namespace
{
TEST(SaveFolderTest, ResolvesFromTheEnvironmentInOrder)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> local;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"all three", "/local", "/xdg", "/home/u", "/local/Quarrelwick/Saved"},
        {"no LOCALAPPDATA", std::nullopt, "/xdg", "/home/u", "/xdg/Quarrelwick/Saved"},
        {"only HOME", std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/Quarrelwick/Saved"},
        {"LOCALAPPDATA and HOME", "/local", std::nullopt, "/home/u", "/local/Quarrelwick/Saved"},
        {"only LOCALAPPDATA", "/local", std::nullopt, std::nullopt, "/local/Quarrelwick/Saved"},
        {"only XDG_DATA_HOME", std::nullopt, "/xdg", std::nullopt, "/xdg/Quarrelwick/Saved"},
        {"trailing separator", "/local/", std::nullopt, std::nullopt, "/local/Quarrelwick/Saved"},
        {"empty counts as unset", "", "/xdg", "/home/u", "/xdg/Quarrelwick/Saved"},
        {"all empty", "", "", "", std::nullopt},
        {"none", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempWorkspace workspace;
        workspace.SetEnvironment("LOCALAPPDATA", c.local);
        workspace.SetEnvironment("XDG_DATA_HOME", c.xdg);
        workspace.SetEnvironment("HOME", c.home);
        const std::optional<std::filesystem::path> path = SaveFolder::Path();
        ASSERT_EQ(path.has_value(), c.expected.has_value());
        if (path)
        {
            EXPECT_EQ(path->lexically_normal().string(), *c.expected);
        }
    }
}

TEST(SaveFolderTest, EnvironmentIsReadOnEveryCall)
{
    TempWorkspace workspace;
    workspace.SetEnvironment("LOCALAPPDATA", "/first");
    EXPECT_EQ(SaveFolder::Path(), std::filesystem::path("/first/Quarrelwick/Saved"));
    workspace.SetEnvironment("LOCALAPPDATA", "/second");
    EXPECT_EQ(SaveFolder::Path(), std::filesystem::path("/second/Quarrelwick/Saved"));
}
} // namespace
