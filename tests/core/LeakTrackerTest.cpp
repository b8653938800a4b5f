/*
 * Checks LeakTracker's report. Recorded leaks are written to a CSV file with a fixed header,
 * oldest first, each with its call stack, and every WriteReport call empties the records whether
 * or not the file could be written. Records are held across tests, and WriteReport draining them
 * is what lets each test start with none.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "core/LeakTracker.h"
#include "support/TempWorkspace.h"

namespace
{
// One stack shared by every record; the blank entry shows how an empty frame is printed.
const LeakTracker::Frame kStack[LeakTracker::kFrames] = {
    {"main", 10, 4}, {"Engine::Run", 20, 11}, {"Load", 30, 4}, {"", 0, 0}, {"f", 5, 1},
};
}

TEST(LeakTrackerTest, WritesTheHeaderAndOneLinePerRecordOldestFirst)
{
    TempWorkspace workspace;
    LeakTracker::Record(0xABCDEF12, "Scene.cpp", 42, 128, kStack);
    LeakTracker::Record(0x10, "Entity.cpp", 7, 8, kStack);
    EXPECT_EQ(LeakTracker::RecordCount(), 2);
    LeakTracker::WriteReport("DebugLog.csv");

    // Each frame prints as its name and line in quotes, and every frame is followed by ->; the
    // frame's third number does not appear, and the blank frame prints as (0).
    const std::string frames = "\"main(10)\"->\"Engine::Run(20)\"->\"Load(30)\"->\"(0)\"->\"f(5)\"->";
    // The address prints in lower-case hex after 0x, and the AdditionalInfo column is left empty.
    EXPECT_EQ(workspace.ReadText("DebugLog.csv"),
              "Message, File, Line, Bytes, Address, AdditionalInfo, Call Stack\n"
              "Memory Leak,Scene.cpp,42,128,0xabcdef12,," + frames + ", \n"
              "Memory Leak,Entity.cpp,7,8,0x10,," + frames + ", \n");
    EXPECT_EQ(LeakTracker::RecordCount(), 0);
}

TEST(LeakTrackerTest, WithoutRecordsAnExistingReportIsLeftUntouched)
{
    TempWorkspace workspace;
    workspace.WriteText("DebugLog.csv", "earlier");
    // With nothing recorded, WriteReport neither rewrites an existing file nor creates a new one.
    LeakTracker::WriteReport("DebugLog.csv");
    EXPECT_EQ(workspace.ReadText("DebugLog.csv"), "earlier");
    LeakTracker::WriteReport("Other.csv");
    EXPECT_FALSE(std::filesystem::exists(workspace.Root() / "Other.csv"));
}

TEST(LeakTrackerTest, AnUnopenableReportStillFreesTheRecords)
{
    TempWorkspace workspace;
    // A directory with the report's name means the file cannot be opened for writing.
    std::filesystem::create_directory(workspace.Root() / "DebugLog.csv");
    LeakTracker::Record(1, "a.cpp", 1, 1, kStack);
    LeakTracker::WriteReport("DebugLog.csv");
    EXPECT_EQ(LeakTracker::RecordCount(), 0); // and LeakSanitizer sees nothing left behind
}
