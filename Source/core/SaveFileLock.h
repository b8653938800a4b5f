// An advisory lock on a lock file beside a save-folder file, held while the object lives, so that games on one
// save folder take turns at replacing that file.
#pragma once

#include <string>

class SaveFileLock
{
public:
    enum class State
    {
        Held,
        // Another game held it for longer than a game may be kept waiting: the file is not to be replaced now.
        Busy,
        // No game can lock there (no save folder yet, a file system without locks, a lock file that is not a
        // regular file): the caller goes on without, as every other game must.
        Unlockable,
    };

    // Locks fileName + ".lock" in the save folder, waiting a short while for another game's turn (not at all
    // without waitForTurn). Busy and a folder that cannot be locked are each traced in one line; no save folder, or
    // none made yet, needs no lock: no file is there to guard.
    explicit SaveFileLock(const std::string& fileName, bool waitForTurn = true);
    ~SaveFileLock();
    SaveFileLock(const SaveFileLock&) = delete;
    SaveFileLock& operator=(const SaveFileLock&) = delete;

    State GetState() const { return state; }
    // Whether the caller may replace the file: no other game is between reading and replacing it.
    bool AllowsWriting() const { return state != State::Busy; }

private:
    int descriptor = -1;
    State state = State::Unlockable;
};
