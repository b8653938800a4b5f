/*
 * Builds a fresh, uniquely named directory under the system temp folder, fills it from a fixture
 * when one is named, and makes it the working directory with LOCALAPPDATA pointed at a folder
 * inside it. Every environment change goes through SetEnvironment, which keeps the first value
 * seen for each name, so the destructor can restore the environment, return to the previous
 * directory and delete the tree. TraceCapture keeps a Trace alive for its own lifetime, and Lines
 * ends it before reading the log through the workspace.
 */
#include "support/TempWorkspace.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include <unistd.h>

#include "core/Trace.h"

namespace fs = std::filesystem;

TempWorkspace::TempWorkspace(const std::string& fixture)
{
    std::string pattern = (fs::temp_directory_path() / "quarrelwick-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary directory");
    // Resolved, so paths built from it match what the engine gets from the working directory.
    root = fs::canonical(pattern);
    if (!fixture.empty())
    {
        // mkdtemp has already created root empty, so the fixture's contents are copied into it
        // rather than beside it.
        fs::copy(fs::path(QUARRELWICK_FIXTURES) / fixture, root, fs::copy_options::recursive);
        InstallStubs();
    }

    previousDirectory = fs::current_path();
    fs::current_path(root);
    fs::create_directories(root / "localappdata");
    SetEnvironment("LOCALAPPDATA", (root / "localappdata").string());
}

void TempWorkspace::InstallStubs() const
{
    constexpr std::string_view kStub = ".stub.lua";
    // Paths are collected first so that the renames do not change the tree while the recursive
    // iterator walks it.
    std::vector<fs::path> stubs;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    {
        const std::string name = entry.path().filename().string();
        // The length check leaves a file named just ".stub.lua" alone; "enemy.stub.lua" becomes
        // "enemy.lua".
        if (name.size() > kStub.size() && name.ends_with(kStub))
            stubs.push_back(entry.path());
    }
    for (const fs::path& stub : stubs)
    {
        const std::string name = stub.filename().string();
        fs::rename(stub, stub.parent_path() / (name.substr(0, name.size() - kStub.size()) + ".lua"));
    }
}

void TempWorkspace::CopyFixtureFile(const std::string& fixture, const std::filesystem::path& relative) const
{
    fs::create_directories((root / relative).parent_path());
    fs::copy_file(fs::path(QUARRELWICK_FIXTURES) / fixture / relative, root / relative,
                  fs::copy_options::overwrite_existing);
}

TempWorkspace::~TempWorkspace()
{
    for (const auto& [name, value] : savedEnvironment)
    {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    // The non-throwing overloads keep the destructor from throwing. The working directory is left
    // before remove_all deletes it.
    std::error_code ignored;
    fs::current_path(previousDirectory, ignored);
    fs::remove_all(root, ignored);
}

std::string TempWorkspace::ReadText(const fs::path& relative) const
{
    std::ifstream file(root / relative, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void TempWorkspace::WriteText(const fs::path& relative, const std::string& text) const
{
    fs::create_directories((root / relative).parent_path());
    std::ofstream file(root / relative, std::ios::binary);
    file << text;
}

std::vector<std::string> TempWorkspace::TraceLines() const
{
    // The loop's per-frame lines are held until the frame ends; a test may read mid-frame.
    Trace::Flush();
    std::vector<std::string> lines;
    // A missing Trace.log reads as empty text, which gives no lines.
    std::istringstream text(ReadText("Trace.log"));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

void TempWorkspace::SetEnvironment(const std::string& name, const std::optional<std::string>& value)
{
    // Only the first call for a name saves its value, so later calls cannot overwrite what the
    // destructor restores.
    if (!savedEnvironment.count(name))
    {
        const char* old = std::getenv(name.c_str());
        savedEnvironment[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

void TempWorkspace::ClearSaveFolderEnvironment()
{
    for (const char* name : {"LOCALAPPDATA", "XDG_DATA_HOME", "HOME"})
        SetEnvironment(name, std::nullopt);
}

TraceCapture::TraceCapture(const TempWorkspace& workspace) : workspace(workspace), trace(std::make_unique<Trace>())
{
}

TraceCapture::~TraceCapture() = default;

std::vector<std::string> TraceCapture::Lines()
{
    // The Trace is destroyed before the log is read; a second call reads with no Trace open.
    trace.reset();
    return workspace.TraceLines();
}
