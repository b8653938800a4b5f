#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Trace.h"
#include "support/TempWorkspace.h"

namespace
{
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Past its bound the trace moves to Trace.log.1, replacing an older one, and starts again with a line saying so;
// the lines themselves pass through whole and unchanged, whether written at once or held for the frame.
TEST(TraceTest, PastItsBoundTheFileMovesToTraceLog1AndStartsAgain)
{
    TempWorkspace workspace;
    constexpr std::size_t kLimit = 4096;
    Trace::SetSizeLimit(kLimit);
    std::vector<std::string> written;
    {
        Trace trace;
        for (int i = 0; i < 600; ++i)
        {
            written.push_back("Update: line " + std::to_string(i) + " of the frame loop");
            if (i % 2 == 0)
                Trace::Print("%s", written.back().c_str());
            else
                Trace::PrintFrame("%s", written.back().c_str());
        }
        Trace::Flush();
    }
    Trace::SetSizeLimit(0);

    const std::filesystem::path older = workspace.Root() / "Trace.log.1";
    ASSERT_TRUE(std::filesystem::exists(older));
    EXPECT_GE(std::filesystem::file_size(older), kLimit);
    EXPECT_LT(std::filesystem::file_size(older), 2 * kLimit) << "the older file was replaced, not grown";
    const std::vector<std::string> current = Lines(workspace.ReadText("Trace.log"));
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(current.front().rfind("Trace: Trace.log reached ", 0), 0u) << current.front();
    EXPECT_NE(current.front().find("moved to Trace.log.1"), std::string::npos) << current.front();
    EXPECT_LE(workspace.ReadText("Trace.log").size(), kLimit + 1024);

    // The two files end with the last lines written, whole and in order.
    std::vector<std::string> kept = Lines(workspace.ReadText(older));
    kept.erase(kept.begin());
    for (std::size_t i = 1; i < current.size(); ++i)
        kept.push_back(current[i]);
    ASSERT_LE(kept.size(), written.size());
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), written.end() - static_cast<std::ptrdiff_t>(kept.size())));
}
} // namespace
