/*
 * Maps each AudioResult code to a fixed, readable message; the strings are literals, so callers
 * can keep the pointer without freeing it.
 */
#include "audio/mixer/MixerTypes.h"

const char* AudioErrorString(AudioResult result)
{
    switch (result)
    {
    case AudioResult::Ok:
        return "No errors.";
    case AudioResult::InvalidParam:
        return "An invalid parameter was passed to this function.";
    case AudioResult::InvalidHandle:
        return "An invalid object handle was used: the sound or channel has been released, stolen or has ended.";
    case AudioResult::Uninitialized:
        return "The audio engine is not initialized.";
    case AudioResult::Initialized:
        return "The audio engine is already initialized.";
    case AudioResult::FileNotFound:
        return "File not found.";
    case AudioResult::FileBad:
        return "Error loading file: the data is corrupt or not a sound.";
    case AudioResult::Format:
        return "Unsupported file or audio format.";
    case AudioResult::Memory:
        return "Not enough memory or resources.";
    case AudioResult::ChannelAlloc:
        return "Every channel is in use; no channel could be allocated.";
    case AudioResult::MaxAudible:
        return "The sound group is full and refuses further sounds.";
    case AudioResult::Output:
        return "The audio output device could not be opened.";
    }
    // Reached for any value that matches none of the listed enumerators, such as one cast from an
    // integer.
    return "Unknown error.";
}
