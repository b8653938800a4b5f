// An X server of the test's own (Xvfb on a free display), with DISPLAY pointed at it until the end of the test.
// A window there is the only one, so it keeps the input focus: windows of tests running beside it on a shared
// display cannot take it away.
#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

class PrivateDisplay
{
public:
    // Starts the server and waits until it takes connections; Started() says whether it did.
    PrivateDisplay();
    // Stops the server and gives DISPLAY its former value back.
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool Started() const { return !name.empty(); }
    // ":<number>", empty when the server did not start.
    const std::string& Name() const { return name; }

private:
    pid_t server = -1;
    std::string name;
    std::optional<std::string> previousDisplay;
};
