#include "core/FileDirectory.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/SaveFolder.h"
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

bool FileDirectory::IsReadableFile(const std::filesystem::path& path)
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
    if (!error && bytes > MaxFileBytes)
    {
        Trace::Print("Refused File Larger Than %ju Bytes: %s (%ju bytes)", MaxFileBytes, path.string().c_str(), bytes);
        return false;
    }
    return true;
}

bool FileDirectory::IsReadableAsset(const std::string& path)
{
    if (path.empty())
        return true; // nothing to open: the caller's load fails as for a missing file
    const std::filesystem::path asset(path);
    auto part = asset.begin();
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
        return true;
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
