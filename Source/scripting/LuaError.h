// The exception the scripting layer throws when Lua reports an error to C++ code.
#pragma once

#include <stdexcept>

// Bound functions turn it (like any std::exception) back into a Lua error with the same text, so an error
// raised by an unprotected call inside a script chain reaches the calling script unchanged.
class LuaError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
