// A folder in which no file can be made while this lives, root included: its write bits go, and so, for the
// calling thread, does the power to override them that lets root write anyway.
#pragma once

#include <filesystem>
#include <memory>
#include <utility>

#include "support/OrdinaryUser.h"

class UnwritableFolder
{
public:
    explicit UnwritableFolder(std::filesystem::path folder)
        : folder(std::move(folder)), mode(std::filesystem::status(this->folder).permissions())
    {
        std::filesystem::permissions(this->folder,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                         std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                         std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
        ordinary = std::make_unique<OrdinaryUser>();
    }
    ~UnwritableFolder()
    {
        ordinary.reset();
        std::filesystem::permissions(folder, mode);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    std::filesystem::path folder;
    std::filesystem::perms mode;
    std::unique_ptr<OrdinaryUser> ordinary;
};
