// Part of a test run in a forked process of its own: a game beside the test's, which can be stopped or killed as a
// game can, and a call that might hang, which then fails the test instead of holding it until the suite's time-out.
#pragma once

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

class ChildProcess
{
public:
    // The child runs body and leaves with its result as exit code, skipping every exit handler of the test program.
    explicit ChildProcess(const std::function<int()>& body) : pid(::fork())
    {
        if (pid == 0)
            ::_exit(body());
    }
    ~ChildProcess()
    {
        if (pid > 0 && !status)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid > 0; }
    void Signal(int signal) const { ::kill(pid, signal); }

    // Waits up to limit for the child to end and returns its wait status; one still running then is killed and
    // gives nullopt: it hung.
    std::optional<int> Wait(std::chrono::seconds limit)
    {
        const auto giveUp = std::chrono::steady_clock::now() + limit;
        while (!status)
        {
            int ended = 0;
            if (::waitpid(pid, &ended, WNOHANG) == pid)
                status = ended;
            else if (std::chrono::steady_clock::now() >= giveUp)
                return std::nullopt;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return status;
    }
    // Whether it ended by itself with exit code 0 within limit.
    bool Succeeds(std::chrono::seconds limit)
    {
        const std::optional<int> ended = Wait(limit);
        return ended && WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0;
    }

private:
    pid_t pid;
    std::optional<int> status;
};
