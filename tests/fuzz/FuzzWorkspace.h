// A temporary working directory for a fuzz target, holding a copy of the game's Data folder and a link to
// its shaders, so that what the target writes never reaches the repository.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzzworkspace
{
inline void Enter()
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("quarrelwick-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Source");
    fs::copy(fs::path(QUARRELWICK_SOURCE_DIR) / "Data", root / "Data", fs::copy_options::recursive);
    fs::create_directory_symlink(fs::path(QUARRELWICK_SOURCE_DIR) / "Source" / "Shaders", root / "Source" / "Shaders");
    fs::current_path(root);
    setenv("LOCALAPPDATA", (root / "localappdata").c_str(), 1);
}
} // namespace fuzzworkspace
