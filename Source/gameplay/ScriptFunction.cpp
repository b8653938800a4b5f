#include "gameplay/ScriptFunction.h"

#include "core/Trace.h"
#include "scripting/HookErrorLog.h"
#include "scripting/LuaEnvironment.h"

ScriptFunction::ScriptFunction(const LuaRef& value, const std::string& scriptName, const std::string& functionName)
{
    if (!LuaEnvironment::IsFunction(value))
        return;
    function = value;
    label = HookErrorLog::Label(scriptName, functionName);
}

ScriptFunction::~ScriptFunction()
{
    // Calls still running on this hook (it deleted its own holder) must not touch it when they return.
    for (CallFrame* frame = calls; frame; frame = frame->outer)
        frame->alive = false;
}

void ScriptFunction::Call(std::span<const ScriptArgument> arguments) const
{
    if (!function.GetState())
        return;
    // Read first: the call may delete this hook with its holder.
    const std::string* const hookLabel = label;
    std::string error;
    bool stopped = false;
    CallFrame frame{.outer = calls};
    calls = &frame;
    if (!LuaEnvironment::ProtectedCall(function, arguments, &error, &stopped) && !error.empty())
        HookErrorLog::Report(hookLabel, error);
    if (!frame.alive)
        return;
    calls = frame.outer;
    // A hook the watchdog had to stop would stall every frame that calls it again.
    if (stopped)
    {
        function = LuaRef();
        Trace::Print("%s: switched off after the watchdog stopped it", hookLabel ? hookLabel->c_str() : "hook");
    }
}

void ScriptFunction::Prefetch() const
{
    if (function.GetState())
        LuaEnvironment::Prefetch(function);
}
