#include "core/SaveFolder.h"

#include <cstdlib>

namespace
{
// An empty value counts as unset: it would otherwise turn the save folder into a path relative to
// whatever the working directory happens to be.
const char* Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}
} // namespace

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
