// The Lua behaviour an action or component owns: the script's name with its kind prefix, its own environment
// table in the program's Lua state, and the arguments of its "constructor" function.
//
// How a holder uses it (the same steps for every kind of holder, each with its own prefix and hooks):
//
//     script->Load("as_" + name);                             // throws LuaError; the name is stored first
//     LuaEnvironment::Set(script->GetEnvironment(), "this", this);
//     update = ScriptFunction(script->GetField("update"), script->GetName(), "update"); // fetched once, here
//     ...
//     update.Call({dt});                                       // protected: errors are traced once
//
// Reading JSON: set the script from its name key, then ReadConstructorArgs on the same object. Copying a holder:
// Load the source's name again (a fresh environment, the file runs again), then SetConstructorArgs with a copy
// of the source's arguments. Engine code that is not itself called from Lua catches LuaError and traces it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gameplay/ScriptArgument.h"
#include "scripting/LuaRef.h"

class Stream;

class Script
{
public:
    Script() = default;
    // Shares the source's environment through a reference of its own; the file is not loaded again.
    Script(const Script& other) = default;
    Script& operator=(const Script&) = delete;
    // Releasing the environment after the Lua state has closed does nothing.
    ~Script() = default;

    // "./Data/script/<fullName>.lua" into a new environment of the BehaviorSystem's Lua state. The name is
    // stored before loading, so a failure (LuaError: missing file, syntax error, error at the top level, a name
    // that would leave the script folder) keeps the new name with the previous environment.
    void Load(const std::string& fullName);

    // The name with its three-character kind prefix; empty while no script is set.
    const std::string& GetName() const { return name; }
    // The name without its prefix, as holders store it in JSON; empty when no script was ever set.
    std::string GetShortName() const { return name.size() >= 3 ? name.substr(3) : std::string(); }
    bool HasEnvironment() const { return !environment.IsNil(); }

    // A new reference to the environment table (none when no script is loaded).
    LuaRef GetEnvironment() const { return environment; }
    // environment[key], read through the fallback to the globals: a global of that name, or nil.
    LuaRef GetField(const std::string& key) const { return environment.Get(key.c_str()); }

    // Reads the "constructor" member of the current JSON object (when there is one), keeps the values and calls
    // the constructor with them, even with none. An error inside the constructor leaves as LuaError.
    void ReadConstructorArgs(Stream& stream);
    // Reads and keeps the "constructor" arguments without calling anything: for a holder whose script did not
    // load, so that they are still written and copied.
    void KeepConstructorArgs(Stream& stream);
    void KeepConstructorArgs(std::vector<ScriptArgument> arguments) { constructorArgs = std::move(arguments); }
    // Writes the "constructor" array, only when there are arguments.
    void WriteConstructorArgs(Stream& stream) const;
    // Replaces the arguments and, when there are any, calls the constructor with them (LuaError on error).
    void SetConstructorArgs(std::vector<ScriptArgument> arguments);
    const std::vector<ScriptArgument>& GetConstructorArgs() const { return constructorArgs; }
    // environment["constructor"](arguments...) without protection: an error leaves as LuaError. Nothing is
    // stored, so the call is neither written to JSON nor repeated by a copy.
    void CallConstructor(const std::vector<ScriptArgument>& arguments) const;

private:
    std::string name;
    LuaRef environment;
    std::vector<ScriptArgument> constructorArgs;
};
