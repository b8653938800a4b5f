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
    // Where the file system has neither a rename that refuses a taken name nor hard links, the first name seen
    // free is taken by a plain rename: call it holding the file's lock (SaveFileLock), so that no game takes that
    // name meanwhile.
    static bool SetAsideUnreadable(const std::string& fileName);
    static constexpr const char* UnreadableSuffix = ".unreadable";

    // The calls a file is set aside with, each returning 0 or -1 with errno as the system calls do. Tests put in
    // calls that fail as on a file system that lacks them.
    struct MoveCalls
    {
        int (*renameNoReplace)(const char* from, const char* to);
        int (*hardLink)(const char* from, const char* to);
    };
    static MoveCalls moveCalls;
};
