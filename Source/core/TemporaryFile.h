// The temporary files that replace-by-rename writes go through: one of each write's own beside its target, held
// locked from its making until it has been renamed over the target, so that one left by a game that died mid-write
// can be told from one a running game is writing, and removed.
#pragma once

#include <filesystem>
#include <string>

class TemporaryFile
{
public:
    // Makes a new file beside target, named target + ".tmp<pid>-<n>", with the mode a new file gets (0666 less the
    // umask), and locks it. Returns its descriptor, open for writing, and its path in temporary; -1 when none can
    // be made. Closing the descriptor lets the lock go: keep it open until the file is renamed or removed.
    static int Create(const std::string& target, std::string& temporary);

    // Removes from folder the temporary files no write holds any more: those of writes whose game died or failed
    // to remove them. Only those of target (a file name in folder) when one is given, else every one there.
    static void RemoveLeftBehind(const std::filesystem::path& folder, const std::string& target = std::string());
};
