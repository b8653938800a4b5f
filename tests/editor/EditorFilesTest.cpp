/*
 * These tests run EditorFiles::AcceptName over a table of scene names. Ids, spaces and single dots
 * pass, while an empty name, either slash, two dots anywhere and control characters are refused. A
 * refused name is logged to the trace, quoted.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/EditorFiles.h"
#include "support/TempWorkspace.h"

struct NameCase
{
    const char* what;
    std::string name;
    bool accepted;
};

TEST(EditorNamesTest, RefusesNamesThatCouldLeaveTheDataFolder)
{
    TempWorkspace workspace;
    TraceCapture trace(workspace);
    const NameCase cases[] = {
        {"plain", "Boss", true},
        {"with id", "Boss#12", true},
        {"with spaces and dots", "Level 2.v1", true},
        {"empty", "", false},
        {"slash", "sub/dir", false},
        {"backslash", "sub\\dir", false},
        {"parent", "..", false},
        {"dots inside", "a..b", false},
        {"line break", "two\nlines", false},
        {"tab", "a\tb", false},
        {"delete", std::string("a\x7f", 2), false},
    };
    for (const NameCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EditorFiles::AcceptName(c.name, "Scene"), c.accepted);
    }
    const std::vector<std::string> lines = trace.Lines();
    // The line break is written as "?", which keeps the logged refusal on one trace line.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Editor Refused Scene Name: \"two?lines\""), lines.end());
}
