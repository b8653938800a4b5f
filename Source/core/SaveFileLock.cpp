#include "core/SaveFileLock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "core/SaveFolder.h"
#include "core/Trace.h"

namespace
{
// The wait runs on the main thread: longer, and the game would stand still on screen. A game holds the lock for
// one read, merge and write of its file, far less than this unless it has hung or been stopped.
constexpr auto kMaxWait = std::chrono::milliseconds(1500);

// Opens the lock file without waiting (a FIFO would wait for a writer) and without following a link (which would
// make a file wherever it points). Read-only when the folder no longer lets the file be opened for writing: a
// lock is had through either. -1 with errno when it cannot be opened.
int OpenLockFile(const std::string& path)
{
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
    if (descriptor >= 0 || errno == ENOENT || errno == ELOOP)
        return descriptor;
    const int openError = errno;
    const int readOnly = ::open(path.c_str(), O_RDONLY | kFlags);
    errno = openError;
    return readOnly;
}
} // namespace

SaveFileLock::SaveFileLock(const std::string& fileName, bool waitForTurn)
{
    const std::optional<std::filesystem::path> folder = SaveFolder::Path();
    if (!folder)
        return;
    const std::string lockName = fileName + ".lock";
    const std::string path = (*folder / lockName).string();
    // Only a regular file is opened at all: opening a device may do something of its own.
    struct stat seen = {};
    const bool odd = ::lstat(path.c_str(), &seen) == 0 && !S_ISREG(seen.st_mode);
    descriptor = odd ? -1 : OpenLockFile(path);
    const int openError = errno;
    // Another file may have taken its place between the look and the open.
    struct stat opened = {};
    if (descriptor < 0 || ::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode))
    {
        if (odd || descriptor >= 0 || openError == ELOOP)
            Trace::Print("Could not lock %s, going on without: %s is not a regular file", fileName.c_str(),
                         lockName.c_str());
        else if (openError != ENOENT)
            Trace::Print("Could not lock %s, going on without: %s", fileName.c_str(), std::strerror(openError));
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
        return;
    }
    // Polled, not waited for in the call: a game hung while holding it holds the others up for a moment only.
    const auto giveUp = std::chrono::steady_clock::now() + (waitForTurn ? kMaxWait : std::chrono::milliseconds(0));
    for (;;)
    {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK)
        {
            Trace::Print("Could not lock %s, going on without: %s", fileName.c_str(), std::strerror(error));
            break;
        }
        if (std::chrono::steady_clock::now() >= giveUp)
        {
            Trace::Print("Could not lock %s, not writing it now: another game holds it", fileName.c_str());
            busy = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(descriptor);
    descriptor = -1;
}

SaveFileLock::~SaveFileLock()
{
    // Closing the file lets the lock go.
    if (descriptor >= 0)
        ::close(descriptor);
}
