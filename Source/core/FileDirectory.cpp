#include "core/FileDirectory.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "core/SaveFolder.h"
#include "core/TemporaryFile.h"
#include "core/Trace.h"

namespace
{
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}
} // namespace

FileDirectory::FileDirectory() : folders{"Data", "script"}
{
}

bool FileDirectory::SameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

bool FileDirectory::IsReadableFile(const std::filesystem::path& path, std::uintmax_t limit)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        return true; // the open fails and its caller says so, as for any missing file
    if (!std::filesystem::is_regular_file(status))
    {
        Trace::Print("Refused File That Is Not a Regular File: %s", path.string().c_str());
        return false;
    }
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    if (!error && bytes > limit)
    {
        Trace::Print("Refused File Larger Than %ju Bytes: %s (%ju bytes)", limit, path.string().c_str(), bytes);
        return false;
    }
    return true;
}

FileDirectory::ReadResult FileDirectory::ReadWholeFile(const std::filesystem::path& path, std::string& text,
                                                       std::uintmax_t limit)
{
    text.clear();
    if (!IsReadableFile(path, limit))
        return ReadResult::Refused;
    // Opened without waiting, and checked again once open: a pipe put in the file's place since the check would
    // block the open itself.
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return ReadResult::NotOpened;
    struct stat info = {};
    if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(file);
        Trace::Print("Refused File That Is Not a Regular File: %s", path.string().c_str());
        return ReadResult::Refused;
    }
    // Read a block at a time until the end or past the limit, so a file that grew beyond it costs at most one
    // block more than the limit.
    text.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(static_cast<std::uintmax_t>(info.st_size), limit)));
    char block[64 * 1024];
    bool failed = false;
    while (text.size() <= limit)
    {
        const ssize_t got = ::read(file, block, sizeof(block));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            failed = got < 0;
            break;
        }
        text.append(block, static_cast<std::size_t>(got));
    }
    ::close(file);
    if (failed)
    {
        text.clear();
        return ReadResult::NotOpened;
    }
    if (text.size() > limit)
    {
        text.clear();
        text.shrink_to_fit();
        Trace::Print("Refused File Larger Than %ju Bytes: %s (it grew while read)", limit, path.string().c_str());
        return ReadResult::Refused;
    }
    return ReadResult::Read;
}

bool FileDirectory::IsReadableAsset(const std::string& path)
{
    if (path.empty())
        return true; // nothing to open: the caller's load fails as for a missing file
    const std::filesystem::path asset(path);
    auto part = asset.begin();
    // "./Data/..." is the same folder; the engine writes its own paths that way.
    while (part != asset.end() && *part == ".")
        ++part;
    bool inside = !asset.has_root_path() && part != asset.end() && *part == "Data";
    for (; inside && part != asset.end(); ++part)
        inside = *part != "..";
    if (!inside)
    {
        Trace::Print("Refused File Outside the Data Folder: %s", path.c_str());
        return false;
    }
    return IsReadableFile(asset);
}

FileDirectory::~FileDirectory() = default;

bool FileDirectory::Initialize()
{
    entityFiles.clear();
    sceneFiles.clear();
    dataPaths.clear();
    scriptPaths.clear();
    actionScripts.clear();
    dataNames.clear();
    scriptNames.clear();

    if (!CreateSaveFolder())
        return false;

    std::error_code error;
    const std::filesystem::path workingDirectory = std::filesystem::current_path(error);
    if (error)
    {
        Trace::Print("Failed to List Folder: %s", "Data");
        return false;
    }
    const std::string dataFolder = workingDirectory.string() + "/Data";
    return ScanData(dataFolder) && ScanScripts(dataFolder + "/script");
}

bool FileDirectory::CreateSaveFolder()
{
    // With no folder to name, settings are simply never saved; that is no reason to stop.
    std::optional<std::filesystem::path> saveFolder = SaveFolder::Path();
    if (!saveFolder)
        return true;
    std::error_code error;
    if (std::filesystem::is_directory(*saveFolder, error))
    {
        // Saves of an earlier game that died while writing left their temporary files there.
        TemporaryFile::RemoveLeftBehind(*saveFolder);
        return true;
    }
    std::filesystem::create_directories(*saveFolder, error);
    if (error || !std::filesystem::is_directory(*saveFolder, error))
    {
        Trace::Print("Failed to Create Save Folder: %s", saveFolder->string().c_str());
        return false;
    }
    return true;
}

bool FileDirectory::ListFolder(const std::string& folder, std::vector<std::string>& fileNames)
{
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        fileNames.push_back(entry->path().filename().string());
    if (error)
    {
        Trace::Print("Failed to List Folder: %s", folder.c_str());
        return false;
    }
    std::sort(fileNames.begin(), fileNames.end());
    return true;
}

bool FileDirectory::ScanData(const std::string& folder)
{
    std::vector<std::string> fileNames;
    if (!ListFolder(folder, fileNames))
        return false;
    for (const std::string& fileName : fileNames)
    {
        const std::string name = "/" + fileName;
        if (StartsWith(name, "/ent"))
            entityFiles.push_back(fileName);
        if (StartsWith(name, "/scn"))
            sceneFiles.push_back(fileName);
        dataPaths.push_back(folder + name);
        dataNames.push_back(name);
    }
    return true;
}

bool FileDirectory::ScanScripts(const std::string& folder)
{
    std::vector<std::string> fileNames;
    if (!ListFolder(folder, fileNames))
        return false;
    for (const std::string& fileName : fileNames)
    {
        const std::string name = "/" + fileName;
        // "as_" and ".lua" come off; a name shorter than the prefix ("as") has no action name at all.
        if (StartsWith(name, "/as") && fileName.size() >= 3)
        {
            const std::size_t length = fileName.size() >= 7 ? fileName.size() - 7 : std::string::npos;
            actionScripts.push_back(fileName.substr(3, length));
        }
        scriptPaths.push_back(folder + name);
        scriptNames.push_back(name);
    }
    return true;
}
