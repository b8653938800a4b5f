// Where the per-user files (settings, high scores) live; the one place that decides it.
#pragma once

#include <filesystem>
#include <optional>

class SaveFolder
{
public:
    // LOCALAPPDATA when set, else XDG_DATA_HOME, else $HOME/.local/share, each followed by Quarrelwick/Saved.
    // Read from the environment on every call. Empty when none of the three is set: save-folder files are
    // then neither read nor written.
    static std::optional<std::filesystem::path> Path();
};
