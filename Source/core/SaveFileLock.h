// An advisory lock on a lock file beside a save-folder file, held while the object lives, so that games on one
// save folder take turns at reading, merging and replacing that file.
#pragma once

#include <string>

class SaveFileLock
{
public:
    // Locks fileName + ".lock" in the save folder, waiting for another game's turn for a bounded time. A lock that
    // cannot be had is traced in one line and the caller goes on without it: the save matters more than the turn.
    // No save folder, or none made yet, needs no lock: no file is there to guard.
    explicit SaveFileLock(const std::string& fileName);
    ~SaveFileLock();
    SaveFileLock(const SaveFileLock&) = delete;
    SaveFileLock& operator=(const SaveFileLock&) = delete;

private:
    int descriptor = -1;
};
