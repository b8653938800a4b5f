// A temporary working directory with its own save folder, restored and removed when the test ends.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Trace;

class TempWorkspace
{
public:
    // Copies the fixture folder (under tests/fixtures) into the new directory when one is named, stubs installed.
    explicit TempWorkspace(const std::string& fixture = "");
    ~TempWorkspace();
    TempWorkspace(const TempWorkspace&) = delete;
    TempWorkspace& operator=(const TempWorkspace&) = delete;

    const std::filesystem::path& Root() const { return root; }
    std::filesystem::path SaveFolder() const { return root / "localappdata" / "Quarrelwick" / "Saved"; }
    // The whole text of a file under the workspace (an absolute path is read as it is).
    std::string ReadText(const std::filesystem::path& relative) const;
    void WriteText(const std::filesystem::path& relative, const std::string& text) const;
    // Copies one file of another fixture folder to the same place here, so fixtures share it without a copy.
    void CopyFixtureFile(const std::string& fixture, const std::filesystem::path& relative) const;
    // The lines of Trace.log as written so far.
    std::vector<std::string> TraceLines() const;

    // Sets a variable, or unsets it for nullopt; every variable touched is put back when the workspace goes.
    void SetEnvironment(const std::string& name, const std::optional<std::string>& value);
    // Unsets every variable a save folder can be named from, so that there is none.
    void ClearSaveFolderEnvironment();

private:
    // A fixture's stand-in for a game script is named "<game name>.stub.lua"; it takes the game name here, where
    // the code that loads the script by that name finds it.
    void InstallStubs() const;

    std::filesystem::path root;
    std::filesystem::path previousDirectory;
    std::map<std::string, std::optional<std::string>> savedEnvironment;
};

// A Trace open on the workspace's Trace.log (truncated) for its lifetime; Lines() closes it and reads it back.
class TraceCapture
{
public:
    explicit TraceCapture(const TempWorkspace& workspace);
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::vector<std::string> Lines();

private:
    const TempWorkspace& workspace;
    std::unique_ptr<Trace> trace;
};
