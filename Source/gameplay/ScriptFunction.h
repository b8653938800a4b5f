// One function of a script's environment, fetched by name when the script is set and kept by its holder,
// which calls it in protected mode as one of its hooks ("init", "update", "onStart", ...).
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <utility>

#include "gameplay/ScriptArgument.h"
#include "scripting/LuaRef.h"

class ScriptFunction
{
public:
    // Never set: calling it does nothing.
    ScriptFunction() = default;
    // A value that is not a function (nil when the script does not define the hook) is not kept, so calling
    // it does nothing and costs nothing. The names are those its errors are traced under.
    explicit ScriptFunction(const LuaRef& value, const std::string& scriptName = "script",
                            const std::string& functionName = "hook");
    // A copy or a move takes the function and its label, never the calls running on the original.
    ScriptFunction(const ScriptFunction& other) : function(other.function), label(other.label) {}
    ScriptFunction(ScriptFunction&& other) noexcept : function(std::move(other.function)), label(other.label) {}
    ScriptFunction& operator=(const ScriptFunction& other)
    {
        function = other.function;
        label = other.label;
        return *this;
    }
    ScriptFunction& operator=(ScriptFunction&& other) noexcept
    {
        function = std::move(other.function);
        label = other.label;
        return *this;
    }
    ~ScriptFunction();

    // Protected call: an error inside ends the call and goes to the HookErrorLog, traced the first time this
    // hook raises that text; results are dropped and the caller carries on either way. After the Lua state
    // has closed it does nothing. A call the watchdog stopped switches the hook off: later calls do nothing.
    void Call(std::initializer_list<ScriptArgument> arguments = {}) const
    {
        Call(std::span<const ScriptArgument>(arguments.begin(), arguments.size()));
    }
    void Call(std::span<const ScriptArgument> arguments) const;

    bool IsSet() const { return !function.IsNil(); }
    // Starts loading the function's code and upvalues for a call that comes soon; changes nothing.
    void Prefetch() const;

private:
    // One call of this hook still running; the destructor marks every such call, so that none touches the hook
    // after the hook deleted its holder.
    struct CallFrame
    {
        bool alive = true;
        CallFrame* outer = nullptr;
    };

    // Dropped by a call the watchdog stopped, even through a const holder.
    mutable LuaRef function;
    const std::string* label = nullptr;
    mutable CallFrame* calls = nullptr;
};
