#include "gameplay/ScriptFunction.h"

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
    // Read first: the call may delete this hook with its holder.
    const std::string* const hookLabel = label;
    std::string error;
    if (!LuaEnvironment::ProtectedCall(function, arguments, &error) && !error.empty())
        HookErrorLog::Report(hookLabel, error);
}

void ScriptFunction::Prefetch() const
{
    if (function.GetState())
        LuaEnvironment::Prefetch(function);
}
