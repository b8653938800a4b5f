// A temporary working directory with its own save folder, restored and removed when the test ends.
#pragma once

#include <filesystem>
#include <string>

class TempWorkspace
{
public:
    // Copies the fixture folder (under tests/fixtures) into the new directory when one is named.
    explicit TempWorkspace(const std::string& fixture = "");
    ~TempWorkspace();
    TempWorkspace(const TempWorkspace&) = delete;
    TempWorkspace& operator=(const TempWorkspace&) = delete;

    const std::filesystem::path& Root() const { return root; }
    std::filesystem::path SaveFolder() const { return root / "localappdata" / "Quarrelwick" / "Saved"; }
    // The whole text of a file under the workspace.
    std::string ReadText(const std::filesystem::path& relative) const;
    void WriteText(const std::filesystem::path& relative, const std::string& text) const;

private:
    std::filesystem::path root;
    std::filesystem::path previousDirectory;
    std::string previousLocalAppData;
    bool hadLocalAppData = false;
};
