// For the calling thread while this lives, the file modes hold for root too, as for an ordinary user: the power
// to override them (CAP_DAC_OVERRIDE) goes. Nothing changes for an ordinary user.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class OrdinaryUser
{
public:
    OrdinaryUser()
    {
        ::syscall(SYS_capget, &header, capabilities);
        __user_cap_data_struct dropped[2] = {capabilities[0], capabilities[1]};
        dropped[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        ::syscall(SYS_capset, &header, dropped);
    }
    ~OrdinaryUser() { ::syscall(SYS_capset, &header, capabilities); }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

private:
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct capabilities[2] = {};
};
