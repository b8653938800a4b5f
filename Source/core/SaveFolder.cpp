#include "core/SaveFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Trace.h"

namespace
{
// An empty value counts as unset: it would otherwise turn the save folder into a path relative to
// whatever the working directory happens to be.
const char* Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

int RenameNoReplace(const char* from, const char* to)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

// Whether a failed call failed because the file system does not have it, rather than for the names given.
bool Unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

// Renames from to to unless to exists (errno EEXIST then). Where the file system has no such rename, a hard link
// refuses a taken name just as well, and the old name goes once the new one holds the file. Where it has neither,
// a name not there when looked at is taken by a plain rename.
bool MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (SaveFolder::moveCalls.renameNoReplace(from.c_str(), to.c_str()) == 0)
        return true;
    if (!Unsupported(errno))
        return false;
    if (SaveFolder::moveCalls.hardLink(from.c_str(), to.c_str()) == 0)
    {
        ::unlink(from.c_str());
        return true;
    }
    if (!Unsupported(errno))
        return false;
    struct stat taken = {};
    if (::lstat(to.c_str(), &taken) == 0)
    {
        errno = EEXIST;
        return false;
    }
    return errno == ENOENT && std::rename(from.c_str(), to.c_str()) == 0;
}
} // namespace

SaveFolder::MoveCalls SaveFolder::moveCalls = {&RenameNoReplace, &::link};

std::optional<std::filesystem::path> SaveFolder::Path()
{
    std::filesystem::path base;
    if (const char* local = Variable("LOCALAPPDATA"))
        base = local;
    else if (const char* xdg = Variable("XDG_DATA_HOME"))
        base = xdg;
    else if (const char* home = Variable("HOME"))
        base = std::filesystem::path(home) / ".local" / "share";
    else
        return std::nullopt;
    return base / "Quarrelwick" / "Saved";
}

bool SaveFolder::SetAsideUnreadable(const std::string& fileName)
{
    const std::optional<std::filesystem::path> folder = Path();
    std::error_code error;
    if (!folder || !std::filesystem::exists(*folder / fileName, error))
        return true;
    // An earlier unreadable file is kept as well: each one may be all the user has. The rename refuses to replace,
    // so a name another game took at the same moment is passed over too.
    const std::filesystem::path unreadable = *folder / fileName;
    std::filesystem::path aside;
    for (unsigned long n = 1;; ++n)
    {
        aside = *folder / (fileName + UnreadableSuffix + (n == 1 ? std::string() : std::to_string(n)));
        if (MoveWithoutReplacing(unreadable, aside))
            break;
        if (errno != EEXIST)
        {
            Trace::Print("Could not move the unreadable %s aside: %s", fileName.c_str(), std::strerror(errno));
            return false;
        }
    }
    Trace::Print("Unreadable %s moved to %s", fileName.c_str(), aside.filename().string().c_str());
    return true;
}
