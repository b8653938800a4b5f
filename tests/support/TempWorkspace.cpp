#include "support/TempWorkspace.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace fs = std::filesystem;

TempWorkspace::TempWorkspace(const std::string& fixture)
{
    std::string pattern = (fs::temp_directory_path() / "quarrelwick-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary directory");
    root = pattern;
    if (!fixture.empty())
        fs::copy(fs::path(QUARRELWICK_FIXTURES) / fixture, root, fs::copy_options::recursive);

    previousDirectory = fs::current_path();
    fs::current_path(root);
    if (const char* value = std::getenv("LOCALAPPDATA"))
    {
        hadLocalAppData = true;
        previousLocalAppData = value;
    }
    fs::create_directories(root / "localappdata");
    setenv("LOCALAPPDATA", (root / "localappdata").c_str(), 1);
}

TempWorkspace::~TempWorkspace()
{
    std::error_code ignored;
    fs::current_path(previousDirectory, ignored);
    if (hadLocalAppData)
        setenv("LOCALAPPDATA", previousLocalAppData.c_str(), 1);
    else
        unsetenv("LOCALAPPDATA");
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
