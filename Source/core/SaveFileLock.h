// An advisory lock on a lock file beside a save-folder file, held while the object lives, so that games on one
// save folder take turns at replacing that file.
#pragma once

#include <string>

class SaveFileLock
{
public:
    // Locks fileName + ".lock" in the save folder, waiting a short while for another game's turn (not at all
    // without waitForTurn). Three outcomes:
    // - held;
    // - busy: another game held it past the wait, and the file is not to be replaced now;
    // - none to be had: no game can lock there (a file system without locks, a lock file that is not a regular
    //   file), so the caller goes on without, as every other game must. No save folder, or none made yet, needs
    //   no lock either: no file is there to guard.
    // Busy and a folder that cannot be locked are each traced in one line.
    explicit SaveFileLock(const std::string& fileName, bool waitForTurn = true);
    ~SaveFileLock();
    SaveFileLock(const SaveFileLock&) = delete;
    SaveFileLock& operator=(const SaveFileLock&) = delete;

    // Whether the caller may replace the file: no other game is between reading and replacing it.
    bool AllowsWriting() const { return !busy; }

private:
    // Open while the lock is held.
    int descriptor = -1;
    bool busy = false;
};
