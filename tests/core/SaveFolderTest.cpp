/*
 * Checks SaveFolder::Path, which picks a base folder from the environment and appends
 * Quarrelwick/Saved. LOCALAPPDATA wins, then XDG_DATA_HOME, then HOME with .local/share added; an
 * empty value counts as unset, and with none of them set there is no path. The variables are read
 * on every call, so changing one changes the next result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/SaveFolder.h"
#include "support/TempWorkspace.h"

namespace
{
TEST(SaveFolderTest, ResolvesFromTheEnvironmentInOrder)
{
    // A variable given as nullopt is unset, and an expected nullopt means Path returns no value.
    struct Case
    {
        const char* name;
        std::optional<std::string> local;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::optional<std::string> expected;
    };
    // The rows walk the priority: without LOCALAPPDATA, XDG_DATA_HOME is used; with only HOME, its
    // .local/share; LOCALAPPDATA still beats HOME when XDG_DATA_HOME is missing; an empty
    // LOCALAPPDATA falls through to XDG_DATA_HOME.
    const Case cases[] = {
        {.name = "all three",
         .local = "/local",
         .xdg = "/xdg",
         .home = "/home/u",
         .expected = "/local/Quarrelwick/Saved"},
        {.name = "no LOCALAPPDATA",
         .local = std::nullopt,
         .xdg = "/xdg",
         .home = "/home/u",
         .expected = "/xdg/Quarrelwick/Saved"},
        {.name = "only HOME",
         .local = std::nullopt,
         .xdg = std::nullopt,
         .home = "/home/u",
         .expected = "/home/u/.local/share/Quarrelwick/Saved"},
        {.name = "LOCALAPPDATA and HOME",
         .local = "/local",
         .xdg = std::nullopt,
         .home = "/home/u",
         .expected = "/local/Quarrelwick/Saved"},
        {.name = "only LOCALAPPDATA",
         .local = "/local",
         .xdg = std::nullopt,
         .home = std::nullopt,
         .expected = "/local/Quarrelwick/Saved"},
        {.name = "only XDG_DATA_HOME",
         .local = std::nullopt,
         .xdg = "/xdg",
         .home = std::nullopt,
         .expected = "/xdg/Quarrelwick/Saved"},
        {.name = "trailing separator",
         .local = "/local/",
         .xdg = std::nullopt,
         .home = std::nullopt,
         .expected = "/local/Quarrelwick/Saved"},
        {.name = "empty counts as unset",
         .local = "",
         .xdg = "/xdg",
         .home = "/home/u",
         .expected = "/xdg/Quarrelwick/Saved"},
        {.name = "all empty", .local = "", .xdg = "", .home = "", .expected = std::nullopt},
        {.name = "none", .local = std::nullopt, .xdg = std::nullopt, .home = std::nullopt, .expected = std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempWorkspace workspace;
        // All three variables are set or cleared in every case, so no value left from the outer
        // environment or an earlier case decides the result.
        workspace.SetEnvironment("LOCALAPPDATA", c.local);
        workspace.SetEnvironment("XDG_DATA_HOME", c.xdg);
        workspace.SetEnvironment("HOME", c.home);
        const std::optional<std::filesystem::path> path = SaveFolder::Path();
        ASSERT_EQ(path.has_value(), c.expected.has_value());
        if (path)
        {
            // The result is compared after lexically_normal, so the trailing separator in /local/
            // cannot leave a doubled slash against the expected string.
            EXPECT_EQ(path->lexically_normal().string(), *c.expected);
        }
    }
}

TEST(SaveFolderTest, EnvironmentIsReadOnEveryCall)
{
    TempWorkspace workspace;
    workspace.SetEnvironment("LOCALAPPDATA", "/first");
    // The second value shows at once, so Path keeps nothing between calls.
    EXPECT_EQ(SaveFolder::Path(), std::filesystem::path("/first/Quarrelwick/Saved"));
    workspace.SetEnvironment("LOCALAPPDATA", "/second");
    EXPECT_EQ(SaveFolder::Path(), std::filesystem::path("/second/Quarrelwick/Saved"));
}
} // namespace
