/*
 * Loads a named Lua script into its own environment and moves its constructor arguments between
 * JSON arrays, the kept list and the script's constructor function. Reading appends to the kept
 * list and calls the constructor with what was read. Writing emits only the kept int, float,
 * string and bool values.
 */
#include "gameplay/Script.h"

#include <utility>

#include "core/Stream.h"
#include "gameplay/BehaviorSystem.h"
#include "scripting/LuaEnvironment.h"
#include "scripting/LuaError.h"
#include "scripting/LuaState.h"

void Script::Load(const std::string& fullName)
{
    name = fullName;
    BehaviorSystem* behavior = BehaviorSystem::GetInstance();
    // Checked before LoadScript, so a missing behavior system or Lua state fails as a LuaError
    // like any other load failure.
    if (!behavior || !behavior->GetLuaState())
        throw LuaError("no Lua state to load " + fullName + " into");
    environment = behavior->GetLuaState()->LoadScript(*this);
}

namespace
{
std::vector<ScriptArgument> ReadArguments(Stream& stream)
{
    std::vector<ScriptArgument> read;
    stream.EnterMember("constructor");
    // Elements are visited by index and typed by their JSON kind: [3, 1.5, "a", true, null] yields
    // Int 3, Float 1.5, String a and Bool true, and the null is dropped.
    const int size = static_cast<int>(stream.GetArraySize());
    for (int i = 0; i < size; ++i)
    {
        switch (stream.GetArrayElementKind(i))
        {
        case Stream::ElementKind::Int:
        {
            int value = 0;
            stream.ReadArrayInt(i, value);
            read.emplace_back(value);
            break;
        }
        case Stream::ElementKind::Number:
        {
            // An integer too large for an int is refused by the float reader and counts as 0.
            double value = 0.0;
            stream.ReadArrayDouble(i, value);
            // Narrowed to float, the only number type besides int that script arguments keep.
            read.emplace_back(static_cast<float>(value));
            break;
        }
        case Stream::ElementKind::String:
            read.emplace_back(stream.ReadArrayString(i));
            break;
        case Stream::ElementKind::Bool:
        {
            bool value = false;
            stream.ReadArrayBool(i, value);
            read.emplace_back(value);
            break;
        }
        default:
            // null, objects and arrays have no argument type: skipped.
            break;
        }
    }
    stream.Pop();
    return read;
}
} // namespace

void Script::ReadConstructorArgs(Stream& stream)
{
    if (!stream.HasMember("constructor"))
        return;
    // Read whole before the call, so an error in the constructor cannot unbalance the stream.
    const std::vector<ScriptArgument> read = ReadArguments(stream);
    // Appended, not replaced, so arguments already kept stay in front of the new ones; the
    // constructor gets only the new ones.
    constructorArgs.insert(constructorArgs.end(), read.begin(), read.end());
    CallConstructor(read);
}

void Script::KeepConstructorArgs(Stream& stream)
{
    if (!stream.HasMember("constructor"))
        return;
    const std::vector<ScriptArgument> read = ReadArguments(stream);
    // The same append as ReadConstructorArgs, with no constructor call.
    constructorArgs.insert(constructorArgs.end(), read.begin(), read.end());
}

void Script::WriteConstructorArgs(Stream& stream) const
{
    if (constructorArgs.empty())
        return;
    stream.BeginArray("constructor");
    for (const ScriptArgument& argument : constructorArgs)
    {
        const ScriptArgument::Value& value = argument.GetValue();
        switch (argument.GetType())
        {
        case ScriptArgumentType::Int:
            // std::get cannot fail here, because GetType is the variant's index.
            stream.WriteArrayInt(std::get<int>(value));
            break;
        case ScriptArgumentType::Float:
            stream.WriteArrayDouble(static_cast<double>(std::get<float>(value)));
            break;
        case ScriptArgumentType::String:
            stream.WriteArrayString(std::get<std::string>(value));
            break;
        case ScriptArgumentType::Bool:
            stream.WriteArrayBool(std::get<bool>(value));
            break;
        case ScriptArgumentType::Vec2:
        case ScriptArgumentType::Vec4:
            // Positions come from engine code, which calls the constructor itself; a file has no form for them.
            break;
        }
    }
    stream.Pop();
}

void Script::SetConstructorArgs(std::vector<ScriptArgument> arguments)
{
    constructorArgs = std::move(arguments);
    // Unlike ReadConstructorArgs, an empty list calls nothing.
    if (!constructorArgs.empty())
        CallConstructor(constructorArgs);
}

void Script::CallConstructor(const std::vector<ScriptArgument>& arguments) const
{
    // Looked up at call time through the environment, so a global named constructor also answers
    // when the script defines none.
    const LuaRef constructor = GetField("constructor");
    // A nil value is reported as a LuaError naming the script instead of being called.
    if (constructor.IsNil())
        throw LuaError("attempt to call a nil value (" + name + " defines no 'constructor')");
    LuaEnvironment::Call(constructor, arguments);
}
