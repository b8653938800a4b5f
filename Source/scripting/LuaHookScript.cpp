/*
 * Ties a Lua script to a component's named hooks. Load loads the script, puts the owning component
 * into its environment as "this", and looks up each hook name into a ScriptFunction at the same
 * index. Call turns the HookArg variants into ScriptArguments and runs the stored function, while
 * CallFresh looks its field up again on every call. Set, ReadConstructorArgs and
 * CopyConstructorArgs trace a LuaError instead of letting it leave.
 */
#include "scripting/LuaHookScript.h"

#include <utility>

#include "core/Trace.h"
#include "scripting/LuaEnvironment.h"
#include "scripting/LuaError.h"

namespace
{
ScriptArgument ToArgument(const HookArg& arg)
{
    // The visit calls the ScriptArgument constructor for whichever alternative the variant
    // currently holds.
    return std::visit([](auto value) { return ScriptArgument(value); }, arg);
}
} // namespace

LuaHookScript::LuaHookScript(Component& owner, std::vector<std::string> hookNames)
    : owner(owner), hookNames(std::move(hookNames)), hooks(this->hookNames.size())
{
}

void LuaHookScript::Set(const std::string& fullName)
{
    try
    {
        Load(fullName);
    }
    catch (const LuaError& error)
    {
        Trace::Print("Script Error: %s", error.what());
    }
}

void LuaHookScript::Load(const std::string& fullName)
{
    name = fullName;
    script.Load(fullName);
    LuaEnvironment::Set(script.GetEnvironment(), "this", &owner);
    // hooks[i] pairs with hookNames[i], so Call's hook index is a position in the names given to
    // the constructor.
    for (std::size_t i = 0; i < hookNames.size(); ++i)
        hooks[i] = ScriptFunction(script.GetField(hookNames[i]), fullName, hookNames[i]);
}

void LuaHookScript::Call(std::size_t hook, std::initializer_list<HookArg> args)
{
    // An index past the end, or a hook the script does not define, does nothing.
    if (hook >= hooks.size() || !hooks[hook].IsSet())
        return;
    std::vector<ScriptArgument> arguments;
    arguments.reserve(args.size());
    for (const HookArg& arg : args)
        arguments.push_back(ToArgument(arg));
    hooks[hook].Call(arguments);
}

void LuaHookScript::CallFresh(const std::string& field, std::initializer_list<HookArg> args)
{
    std::vector<ScriptArgument> arguments;
    for (const HookArg& arg : args)
        arguments.push_back(ToArgument(arg));
    // The field is read at call time, so a function assigned after loading is still found.
    LuaEnvironment::Call(script.GetField(field), arguments);
}

void LuaHookScript::ReadConstructorArgs(Stream& stream)
{
    try
    {
        script.ReadConstructorArgs(stream);
    }
    catch (const LuaError& error)
    {
        Trace::Print("Script Error: %s", error.what());
    }
}

void LuaHookScript::WriteConstructorArgs(Stream& stream) const
{
    script.WriteConstructorArgs(stream);
}

void LuaHookScript::CopyConstructorArgs(const HookScript& source)
{
    const auto* lua = dynamic_cast<const LuaHookScript*>(&source);
    // A source backed by another kind of script leaves the arguments as they are.
    if (!lua)
        return;
    try
    {
        script.SetConstructorArgs(lua->script.GetConstructorArgs());
    }
    catch (const LuaError& error)
    {
        Trace::Print("Script Error: %s", error.what());
    }
}
