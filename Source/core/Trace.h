// The trace log: Trace.log in the working directory, one line per Print, written by every subsystem.
#pragma once

#include <cstdio>
#include <string>

class Trace
{
public:
    // Opens "Trace.log" for writing (truncating it); when the open fails, every Print is dropped.
    Trace();
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // printf-style; text made from names or scripts is passed as a "%s" argument, never as the format.
    static void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const std::string& GetFileName() const { return fileName; }
    static bool IsOpen() { return file != nullptr; }

private:
    std::string fileName = "Trace.log";
    static inline std::FILE* file = nullptr;
};
