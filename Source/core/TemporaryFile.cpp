#include "core/TemporaryFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Trace.h"

namespace
{
const std::string kMark = ".tmp";

bool AllDigits(const std::string& text, std::size_t from, std::size_t to)
{
    if (from >= to)
        return false;
    for (std::size_t i = from; i < to; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

// The part of a temporary file's name after its target's: ".tmp", a process id, "-" and a number.
bool IsTemporarySuffix(const std::string& suffix)
{
    if (suffix.compare(0, kMark.size(), kMark) != 0)
        return false;
    const std::size_t dash = suffix.find('-', kMark.size());
    return dash != std::string::npos && AllDigits(suffix, kMark.size(), dash) &&
           AllDigits(suffix, dash + 1, suffix.size());
}

// Whether the game whose process id a temporary file's name holds has gone. Asked only where the file system has
// no locks to tell by; a process of another user counts as running.
bool WriterHasGone(const std::string& suffix)
{
    const long long pid = std::strtoll(suffix.c_str() + kMark.size(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid())
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes the temporary file at path when no write holds it. Its lock decides; what is not a regular file, or not
// the file that was judged by the time it would go, is left alone.
void RemoveIfLeftBehind(const std::filesystem::path& path, const std::string& suffix)
{
    struct stat seen = {};
    if (::lstat(path.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode))
        return;
    const int file = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return;
    struct stat opened = {};
    bool leftBehind = false;
    if (::fstat(file, &opened) == 0 && opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino)
    {
        if (::flock(file, LOCK_EX | LOCK_NB) == 0)
            leftBehind = true;
        else if (errno != EWOULDBLOCK)
            leftBehind = WriterHasGone(suffix);
    }
    // Held locked while it goes, so no write can take it up meanwhile.
    if (leftBehind && ::lstat(path.c_str(), &seen) == 0 && opened.st_dev == seen.st_dev &&
        opened.st_ino == seen.st_ino && ::unlink(path.c_str()) == 0)
        Trace::Print("Removed %s, left by a write that did not finish", path.filename().string().c_str());
    ::close(file);
}
} // namespace

int TemporaryFile::Create(const std::string& target, std::string& temporary)
{
    static std::atomic<unsigned> next{0};
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // Games on one save folder write at the same moment, and a shared name mixed their bytes.
        temporary = target + kMark + std::to_string(::getpid()) + "-" + std::to_string(next++);
        const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file < 0)
        {
            // One left behind by a process that had this number before is passed over.
            if (errno == EEXIST)
                continue;
            return -1;
        }
        if (::flock(file, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        {
            // Another game's clean-up took it in the instant since it was made, and removes it.
            ::close(file);
            continue;
        }
        // Any other failure to lock is a file system without locks: the file is written all the same, and told
        // from a left-behind one there by its process id.
        struct stat made = {};
        if (::fstat(file, &made) == 0 && made.st_nlink == 0)
        {
            // Removed by a clean-up that had it locked before this write could.
            ::close(file);
            continue;
        }
        return file;
    }
    return -1;
}

void TemporaryFile::RemoveLeftBehind(const std::filesystem::path& folder, const std::string& target)
{
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
    {
        const std::string name = entry->path().filename().string();
        const std::size_t mark = target.empty() ? name.rfind(kMark) : target.size();
        if (mark == std::string::npos || mark == 0 || mark > name.size() ||
            (!target.empty() && name.compare(0, mark, target) != 0))
            continue;
        const std::string suffix = name.substr(mark);
        if (IsTemporarySuffix(suffix))
            RemoveIfLeftBehind(entry->path(), suffix);
    }
}
