#include "support/PrivateDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// Xvfb writes its display number once it takes connections; on a loaded machine that may take a while.
constexpr int kStartTimeoutMs = 30000;
// Keeps the server's buffer for the frames Mesa sends through EGL on its heap, as tools/xsession.py explains:
// with glibc's defaults it is mapped afresh for every frame. The settings are that file's XVFB_MALLOC.
constexpr const char* kServerMalloc = "GLIBC_TUNABLES=" QUARRELWICK_XVFB_MALLOC;

// This process's environment with kServerMalloc in place of any GLIBC_TUNABLES it has, null-terminated.
std::vector<char*> ServerEnvironment()
{
    std::vector<char*> variables;
    for (char** variable = environ; *variable; ++variable)
        if (std::strncmp(*variable, "GLIBC_TUNABLES=", 15) != 0)
            variables.push_back(*variable);
    variables.push_back(const_cast<char*>(kServerMalloc));
    variables.push_back(nullptr);
    return variables;
}

// The display number Xvfb writes to the pipe, or an empty text when it wrote none in time.
std::string ReadDisplayNumber(int fd)
{
    std::string number;
    pollfd wait{fd, POLLIN, 0};
    while (poll(&wait, 1, kStartTimeoutMs) > 0)
    {
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || c == '\n')
            break;
        number += c;
    }
    return number;
}
} // namespace

PrivateDisplay::PrivateDisplay()
{
    if (const char* display = std::getenv("DISPLAY"))
        previousDisplay = display;
    int ends[2];
    if (pipe(ends) != 0)
        return;
    // Only the write end goes to the server.
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    const std::string writeEnd = std::to_string(ends[1]);
    std::vector<std::string> words = {"Xvfb", "-displayfd", writeEnd, "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const bool spawned = posix_spawnp(&server, "Xvfb", &actions, nullptr, arguments.data(),
                                       ServerEnvironment().data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (!spawned)
    {
        server = -1;
        close(ends[0]);
        return;
    }
    const std::string number = ReadDisplayNumber(ends[0]);
    close(ends[0]);
    if (number.empty())
        return;
    name = ":" + number;
    setenv("DISPLAY", name.c_str(), 1);
}

PrivateDisplay::~PrivateDisplay()
{
    if (server > 0)
    {
        kill(server, SIGTERM);
        int status = 0;
        while (waitpid(server, &status, 0) < 0 && errno == EINTR)
        {
        }
    }
    if (previousDisplay)
        setenv("DISPLAY", previousDisplay->c_str(), 1);
    else
        unsetenv("DISPLAY");
}
