#include "gameplay/ScriptFunction.h"

#include "scripting/LuaEnvironment.h"

ScriptFunction::ScriptFunction(const LuaRef& value)
{
    if (LuaEnvironment::IsFunction(value))
        function = value;
}

void ScriptFunction::Call(std::span<const ScriptArgument> arguments) const
{
    if (function.GetState())
        LuaEnvironment::ProtectedCall(function, arguments);
}

void ScriptFunction::Prefetch() const
{
    if (function.GetState())
        LuaEnvironment::Prefetch(function);
}
