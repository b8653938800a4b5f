// A folder in which no file can be made while this lives, root included: its write bits go, and so, for the
// calling thread, does the power to override them (CAP_DAC_OVERRIDE) that lets root write anyway.
#pragma once

#include <filesystem>
#include <utility>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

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
        ::syscall(SYS_capget, &header, capabilities);
        __user_cap_data_struct dropped[2] = {capabilities[0], capabilities[1]};
        dropped[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        ::syscall(SYS_capset, &header, dropped);
    }
    ~UnwritableFolder()
    {
        ::syscall(SYS_capset, &header, capabilities);
        std::filesystem::permissions(folder, mode);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    std::filesystem::path folder;
    std::filesystem::perms mode;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct capabilities[2] = {};
};
