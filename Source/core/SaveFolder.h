// Where the per-user files (settings, high scores) live; the one place that decides it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

class SaveFolder
{
public:
    // LOCALAPPDATA when set, else XDG_DATA_HOME, else $HOME/.local/share, each followed by Quarrelwick/Saved.
    // Read from the environment on every call. Empty when none of the three is set: save-folder files are
    // then neither read nor written.
    static std::optional<std::filesystem::path> Path();

    // Renames the save-folder file to its name plus suffix (then suffix.1, suffix.2, ... when taken), so a file
    // that could not be read survives the next write of that name. The new path, or nullopt with one trace line
    // when the rename fails.
    static std::optional<std::filesystem::path> MoveAside(const std::string& fileName, const std::string& suffix);
};
