// A debugging aid that lives for the whole process: allocation records kept with malloc, reported to
// "DebugLog.csv" at exit if any remain. Nothing in the engine records into it.
#pragma once

#include <cstdint>

class LeakTracker
{
public:
    struct Frame
    {
        const char* function;
        std::uint32_t line;
        int length;
    };
    static constexpr int kFrames = 5;

    // The first attachment creates the tracker; it is made during static initialisation.
    static void Attach();
    // The last detachment writes the report and frees the tracker.
    static void Detach();

    // Keeps a record of an allocation; the strings and frames are copied.
    static void Record(std::uint64_t address, const char* file, std::uint32_t line, std::uint64_t bytes,
                       const Frame (&callStack)[kFrames]);
    static int RecordCount();

    // Writes every record to the report (when there is at least one) and frees them all.
    static void WriteReport(const char* reportPath = "DebugLog.csv");

private:
    struct Node;
    static void FreeNode(Node* node);
};
