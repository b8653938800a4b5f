#include "core/Trace.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace
{
int descriptor = -1;
constexpr const char* kFileName = "Trace.log";
constexpr const char* kOlderFileName = "Trace.log.1";
std::size_t sizeLimit = Trace::DefaultSizeLimit;
// Bytes in the open file; counted by WriteAll, which the signal handler also calls.
volatile std::size_t fileSize = 0;
std::mutex pendingMutex;
constexpr std::size_t kPendingCapacity = 64 * 1024;
char pending[kPendingCapacity];
// Raised only after the bytes it counts are in place, so the signal handler never writes half a line.
volatile std::size_t pendingSize = 0;

// Not SIGINT or SIGTERM: SDL turns those into a quit event, and the game shuts down in order.
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kFatalSignalCount = static_cast<int>(sizeof(kFatalSignals) / sizeof(kFatalSignals[0]));
struct sigaction previousActions[kFatalSignalCount];
bool handlersInstalled = false;

// Only async-signal-safe calls: this also runs inside the fatal-signal handler.
void WriteAll(const char* text, std::size_t size)
{
    while (size > 0 && descriptor >= 0)
    {
        const ssize_t written = ::write(descriptor, text, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        text += written;
        size -= static_cast<std::size_t>(written);
        fileSize = fileSize + static_cast<std::size_t>(written);
    }
}

void WritePending()
{
    WriteAll(pending, pendingSize);
    pendingSize = 0;
}

int OpenTruncated()
{
    return ::open(kFileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// Called with the pending lines written out. The older file is replaced, so the two hold at most twice the limit.
void MoveAsideIfFull()
{
    if (descriptor < 0 || fileSize < sizeLimit)
        return;
    const std::size_t movedSize = fileSize;
    ::close(descriptor);
    descriptor = -1;
    const bool moved = std::rename(kFileName, kOlderFileName) == 0;
    descriptor = OpenTruncated();
    fileSize = 0;
    if (descriptor < 0)
        return;
    char line[160];
    const int length = moved ? std::snprintf(line, sizeof line, "Trace: %s reached %zu bytes and was moved to %s\n",
                                             kFileName, movedSize, kOlderFileName)
                             : std::snprintf(line, sizeof line, "Trace: %s reached %zu bytes and was started again\n",
                                             kFileName, movedSize);
    if (length > 0)
        WriteAll(line, std::min(static_cast<std::size_t>(length), sizeof line - 1));
}

void OnFatalSignal(int signal, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    WritePending();
    errno = savedErrno;
    for (int i = 0; i < kFatalSignalCount; ++i)
    {
        if (kFatalSignals[i] == signal)
            sigaction(signal, &previousActions[i], nullptr);
    }
    // A fault the kernel raised happens again on return, now under the previous handler; a signal that was
    // sent is sent again, and stays blocked until this handler returns.
    if (!info || info->si_code <= 0)
        raise(signal);
}

void InstallSignalHandlers()
{
    if (handlersInstalled)
        return;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kFatalSignalCount; ++i)
        sigaction(kFatalSignals[i], &action, &previousActions[i]);
    handlersInstalled = true;
}

void RemoveSignalHandlers()
{
    if (!handlersInstalled)
        return;
    for (int i = 0; i < kFatalSignalCount; ++i)
        sigaction(kFatalSignals[i], &previousActions[i], nullptr);
    handlersInstalled = false;
}

// Made on first use and never destroyed: a line may be printed while statics are made or go away.
std::string& LastLineStore()
{
    static auto* line = new std::string();
    return *line;
}
unsigned long printedLines = 0;

void Append(bool writeThrough, const char* format, va_list args)
{
    std::lock_guard<std::mutex> lock(pendingMutex);
    if (descriptor < 0 && !writeThrough)
        return;
    char line[1024];
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    if (length < 0)
        return;
    const char* text = line;
    std::vector<char> longLine;
    if (static_cast<std::size_t>(length) >= sizeof line)
    {
        longLine.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(longLine.data(), longLine.size(), format, args);
        text = longLine.data();
    }
    const std::size_t size = static_cast<std::size_t>(length);
    if (writeThrough)
    {
        LastLineStore().assign(text, size);
        ++printedLines;
    }
    if (descriptor < 0)
        return;
    if (pendingSize + size + 1 > kPendingCapacity)
    {
        WritePending();
        MoveAsideIfFull();
    }
    if (size + 1 > kPendingCapacity)
    {
        WriteAll(text, size);
        WriteAll("\n", 1);
    }
    else
    {
        std::memcpy(pending + pendingSize, text, size);
        pending[pendingSize + size] = '\n';
        pendingSize = pendingSize + size + 1;
    }
    if (writeThrough)
        WritePending();
    MoveAsideIfFull();
}
} // namespace

Trace::Trace()
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = OpenTruncated();
    if (descriptor < 0)
        return;
    pendingSize = 0;
    fileSize = 0;
    InstallSignalHandlers();
    std::printf("File opened successfully: %s\n", fileName.c_str());
}

Trace::~Trace()
{
    std::lock_guard<std::mutex> lock(pendingMutex);
    if (descriptor < 0)
        return;
    WritePending();
    RemoveSignalHandlers();
    ::close(descriptor);
    descriptor = -1;
}

bool Trace::IsOpen()
{
    return descriptor >= 0;
}

std::string Trace::LastLine()
{
    std::lock_guard<std::mutex> lock(pendingMutex);
    return LastLineStore();
}

unsigned long Trace::PrintedLines()
{
    std::lock_guard<std::mutex> lock(pendingMutex);
    return printedLines;
}

void Trace::Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Append(true, format, args);
    va_end(args);
}

void Trace::PrintFrame(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Append(false, format, args);
    va_end(args);
}

void Trace::Flush()
{
    std::lock_guard<std::mutex> lock(pendingMutex);
    WritePending();
    MoveAsideIfFull();
}

void Trace::SetSizeLimit(std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(pendingMutex);
    sizeLimit = bytes == 0 ? DefaultSizeLimit : bytes;
}
