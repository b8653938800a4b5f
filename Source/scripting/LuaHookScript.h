// The Lua-backed script of a collider, health component or spawner: a Script whose environment's "this" is
// the owning component, with one ScriptFunction per hook name. The BehaviorSystem installs it as the kind
// every HookScript holder makes.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "gameplay/HookScript.h"
#include "gameplay/Script.h"
#include "gameplay/ScriptFunction.h"

class LuaHookScript : public HookScript
{
public:
    LuaHookScript(Component& owner, std::vector<std::string> hookNames);

    // Load errors are traced here, the edge of the engine code that sets scripts: the holder keeps its
    // previous environment and hooks.
    void Set(const std::string& fullName) override;
    // Throws LuaError when the script fails to load.
    void Load(const std::string& fullName) override;
    void Call(std::size_t hook, std::initializer_list<HookArg> args) override;
    // Throws LuaError when the function raises an error or is not defined.
    void CallFresh(const std::string& field, std::initializer_list<HookArg> args) override;
    // Constructor errors are traced here.
    void ReadConstructorArgs(Stream& stream) override;
    void WriteConstructorArgs(Stream& stream) const override;
    void CopyConstructorArgs(const HookScript& source) override;

    const Script& GetScript() const { return script; }

private:
    Component& owner;
    std::vector<std::string> hookNames;
    Script script;
    std::vector<ScriptFunction> hooks;
};
