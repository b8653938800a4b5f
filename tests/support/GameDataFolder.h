// The game's own Data folder: its files of one kind, and a copy of it in a test's working directory.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

inline std::filesystem::path GameDataFolder()
{
    return std::filesystem::path(QUARRELWICK_SOURCE_DIR) / "Data";
}

// The names of the files that start with prefix and end in ".json", in name order.
inline std::vector<std::string> GameDataFiles(const std::string& prefix)
{
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(GameDataFolder()))
    {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(".json"))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Copies the whole folder over root's Data folder.
inline void CopyGameData(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(GameDataFolder()))
        fs::copy(entry.path(), root / "Data" / entry.path().filename(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}
