// Test helpers for code that touches the working directory, the environment and Trace.log.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "core/Trace.h"

namespace testing_support
{
// A fresh folder that is the working directory for the helper's lifetime; removed afterwards.
class TemporaryWorkingDirectory
{
public:
    TemporaryWorkingDirectory()
    {
        // The old directory is read before current_path changes, so the destructor can return to
        // it.
        previous = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "quarrelwick-XXXXXX").string();
        // mkdtemp creates the folder and rewrites the six trailing X characters in place, so
        // pattern must be a writable buffer; data() on a non-const string gives one.
        const char* made = mkdtemp(pattern.data());
        if (!made)
            throw std::runtime_error("mkdtemp failed");
        // canonical resolves symbolic links in the temporary path, so Path() gives the resolved
        // form of the folder.
        root = std::filesystem::canonical(made);
        std::filesystem::current_path(root);
    }
    ~TemporaryWorkingDirectory()
    {
        // The error_code overloads report failure instead of throwing, which keeps the destructor
        // from throwing. The old directory is restored before the folder is removed, so the
        // process is not left inside a deleted directory.
        std::error_code error;
        std::filesystem::current_path(previous, error);
        std::filesystem::remove_all(root, error);
    }
    TemporaryWorkingDirectory(const TemporaryWorkingDirectory&) = delete;
    TemporaryWorkingDirectory& operator=(const TemporaryWorkingDirectory&) = delete;

    const std::filesystem::path& Path() const { return root; }

private:
    std::filesystem::path previous;
    std::filesystem::path root;
};

// Sets or unsets environment variables and puts every touched one back as it was.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment()
    {
        // Each name gets back the value it had before its first Set; a name that was unset then is
        // unset again.
        for (const auto& [name, value] : saved)
        {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void Set(const std::string& name, const std::optional<std::string>& value)
    {
        // Only the first Set of a name records the old value. For example, Set("A", "1") then
        // Set("A", "2") on an unset A still ends with A unset.
        if (!saved.count(name))
        {
            const char* old = std::getenv(name.c_str());
            // getenv's pointer may not survive a later setenv, so its text is copied into a string
            // at once.
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved;
};

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // If the file cannot be opened, no characters are copied and an empty string is returned.
    text << file.rdbuf();
    return text.str();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    // Missing parent folders are created before opening; the stream opens in binary mode and
    // truncates any existing file.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// Opens Trace.log in the working directory; Lines() closes it and returns what was written.
class TraceCapture
{
public:
    // The log path is fixed at construction, so Lines reads the same file even if the working
    // directory changes later.
    TraceCapture() : path(std::filesystem::current_path() / "Trace.log"), trace(std::make_unique<Trace>()) {}

    std::vector<std::string> Lines()
    {
        // The Trace is destroyed before reading, so the file is read only after the Trace has
        // ended. A later call finds trace already null and reads the file again.
        trace.reset();
        std::vector<std::string> lines;
        std::istringstream text(ReadText(path));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::filesystem::path path;
    std::unique_ptr<Trace> trace;
};
} // namespace testing_support
