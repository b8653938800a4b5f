// Prepares the data and save folders at start-up and lists the data and script files once, for the
// entity container writer and the editor.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/System.h"

class FileDirectory : public SingletonSystem<FileDirectory>
{
public:
    FileDirectory();
    ~FileDirectory() override;

    // Creates the save folder and scans ./Data and ./Data/script. False, with one trace line, when the
    // save folder cannot be created or a folder cannot be listed: the engine then stops in order.
    bool Initialize() override;
    void Update(float) override {}
    void Render() override {}

    // No game file comes near this size; a larger one is refused rather than read into memory.
    static constexpr std::uintmax_t MaxFileBytes = 256u * 1024u * 1024u;
    // Whether path can be read as a game file: a regular file (a pipe or a device would block or never end) of at
    // most limit bytes. Traces why not, naming the file.
    static bool IsReadableFile(const std::filesystem::path& path, std::uintmax_t limit = MaxFileBytes);
    // What ReadWholeFile made of a file.
    enum class ReadResult
    {
        Read,
        NotOpened, // missing, or the open or a read failed: the caller says what it was reading
        Refused,   // not a regular file, or larger than the limit, even if it grew while read; traced here
    };
    // Reads a game file whole into text (emptied unless Read), as IsReadableFile allows, and never more than limit
    // bytes of it: a file that grows past the limit while it is read is refused, not followed.
    static ReadResult ReadWholeFile(const std::filesystem::path& path, std::string& text,
                                    std::uintmax_t limit = MaxFileBytes);
    // Whether an asset path from the catalogue stays inside ./Data/ ("Data/..." or "./Data/...", without ".." or a
    // root) and can be read; traces why not, naming the file.
    static bool IsReadableAsset(const std::string& path);
    // Whether two file names are the same but for the case of their ASCII letters.
    static bool SameIgnoringCase(const std::string& a, const std::string& b);

    // The file editor's folder choices: "Data" and "script".
    std::vector<std::string> folders;
    // File names (no folder) of the ./Data entries beginning with "ent" and with "scn".
    std::vector<std::string> entityFiles;
    std::vector<std::string> sceneFiles;
    // Full paths of every ./Data and every ./Data/script entry.
    std::vector<std::string> dataPaths;
    std::vector<std::string> scriptPaths;
    // Names of the ./Data/script entries beginning with "as", without "as_" and ".lua".
    std::vector<std::string> actionScripts;
    // "/" and the file name of every entry; element i matches element i of dataPaths or scriptPaths.
    std::vector<std::string> dataNames;
    std::vector<std::string> scriptNames;

private:
    bool CreateSaveFolder();
    // The entries of folder, sorted by name so that every file system gives the same order.
    static bool ListFolder(const std::string& folder, std::vector<std::string>& fileNames);
    bool ScanData(const std::string& folder);
    bool ScanScripts(const std::string& folder);
};
