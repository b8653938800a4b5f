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

void ScriptFunction::Call(std::span<const ScriptArgument> arguments) const
{
    if (!function.GetState())
        return;
    std::string error;
    bool stopped = false;
    if (!LuaEnvironment::ProtectedCall(function, arguments, &error, &stopped) && !error.empty())
        HookErrorLog::Report(label, error);
    // A hook the watchdog had to stop would stall every frame that calls it again.
    if (stopped)
    {
        function = LuaRef();
        Trace::Print("%s: switched off after the watchdog stopped it", label ? label->c_str() : "hook");
    }
}

void ScriptFunction::Prefetch() const
{
    if (function.GetState())
        LuaEnvironment::Prefetch(function);
}
