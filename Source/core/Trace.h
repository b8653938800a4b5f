// The trace log: Trace.log in the working directory, one line per Print, written by every subsystem.
// Lines reach the file before Print returns, so the log explains a crash, a hang or a kill.
// The file is bounded: past SizeLimit bytes it moves to "Trace.log.1" (replacing an older one) and a new one starts.
#pragma once

#include <cstddef>
#include <string>

class Trace
{
public:
    // Opens "Trace.log" for writing (truncating it); when the open fails, every Print is dropped.
    // While it is open, a fatal signal writes out the lines still held before the process dies.
    Trace();
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // printf-style; text made from names or scripts is passed as a "%s" argument, never as the format.
    static void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // For the loop's per-system lines: held until Flush or the next Print, so a frame costs one write.
    static void PrintFrame(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Writes out the lines PrintFrame holds.
    static void Flush();

    const std::string& GetFileName() const { return fileName; }
    static bool IsOpen();
    // The last line Print made (also while the file is not open), and how many it has made: what a failed start
    // says on standard error.
    static std::string LastLine();
    static unsigned long PrintedLines();

    static constexpr std::size_t DefaultSizeLimit = 64u * 1024u * 1024u;
    // The size past which the file moves aside; 0 restores the default.
    static void SetSizeLimit(std::size_t bytes);

private:
    std::string fileName = "Trace.log";
};
