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

    // For a settings file that could not be read: when it is there, renames it aside (".unreadable", or the first
    // of ".unreadable2", ".unreadable3" and on that is free; none is ever replaced) with a trace line, so that the
    // defaults saved at exit do not destroy the user's file. False when it is there and could not be moved: leave it
    // alone at exit.
    static bool SetAsideUnreadable(const std::string& fileName);
    static constexpr const char* UnreadableSuffix = ".unreadable";
};
