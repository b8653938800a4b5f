#include "core/SaveFolder.h"

#include <cstdlib>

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

std::optional<std::filesystem::path> SaveFolder::MoveAside(const std::string& fileName, const std::string& suffix)
{
    const std::optional<std::filesystem::path> folder = Path();
    if (!folder)
        return std::nullopt;
    // An earlier file moved aside is kept too: the first free name is taken.
    std::error_code error;
    std::filesystem::path aside = *folder / (fileName + suffix);
    for (int n = 1; std::filesystem::exists(aside, error) && n < 1000; ++n)
        aside = *folder / (fileName + suffix + "." + std::to_string(n));
    std::filesystem::rename(*folder / fileName, aside, error);
    if (error)
    {
        Trace::Print("Could not move %s aside: %s", fileName.c_str(), error.message().c_str());
        return std::nullopt;
    }
    return aside;
}
