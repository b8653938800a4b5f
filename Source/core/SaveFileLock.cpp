#include "core/SaveFileLock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "core/SaveFolder.h"
#include "core/Trace.h"

namespace
{
// A game holds the lock for one read and write of its file; longer than this it has hung.
constexpr int kMaxWaitSeconds = 30;
} // namespace

SaveFileLock::SaveFileLock(const std::string& fileName)
{
    const std::optional<std::filesystem::path> folder = SaveFolder::Path();
    if (!folder)
        return;
    const std::string path = (*folder / (fileName + ".lock")).string();
    descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    const int openError = errno;
    // A lock file already there locks as well when the folder has become read-only.
    if (descriptor < 0 && openError != ENOENT)
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
    {
        if (openError != ENOENT)
            Trace::Print("Could not lock %s, going on without: %s", fileName.c_str(), std::strerror(openError));
        return;
    }
    // Polled, not waited for in the call: a game hung while holding it holds the others up for a bounded time only.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(kMaxWaitSeconds);
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        const int error = errno;
        if (error == EINTR)
            continue;
        const bool held = error == EWOULDBLOCK;
        if (!held || std::chrono::steady_clock::now() >= giveUp)
        {
            Trace::Print("Could not lock %s, going on without: %s", fileName.c_str(),
                         held ? "another game held it too long" : std::strerror(error));
            ::close(descriptor);
            descriptor = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

SaveFileLock::~SaveFileLock()
{
    // Closing the file lets the lock go.
    if (descriptor >= 0)
        ::close(descriptor);
}
