// The script a collider, health component or spawner owns: a HookScript made for its holder, the holder's kind
// prefix ("cs_", "hs_", "ss_"), and the rule by which a copied holder gets its script.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/HookScript.h"

class Component;
class Stream;

class HeldScript
{
public:
    // An empty script for the owner, which becomes "this" of every script loaded later; hookNames are fetched
    // on every load, in the order of the holder's hook indexes.
    HeldScript(Component& owner, std::string prefix, const std::vector<std::string>& hookNames);
    // A holder's copy makes its own empty script and then calls CopyFrom, once its fields are in place.
    HeldScript(const HeldScript&) = delete;
    HeldScript& operator=(const HeldScript&) = delete;
    ~HeldScript();

    // Loads prefix + name; a load that fails is traced and keeps the new name with the previous hooks.
    void Set(const std::string& name);
    // The same for a script that sets a script: a load that fails throws, so that the error reaches it.
    void Load(const std::string& name);
    // Whether a script was ever set. Holders made in code (a Lua constructor, the editor) start without one.
    bool HasScript() const { return script->GetName().size() >= prefix.size(); }
    // The name with its prefix; empty while no script is set.
    const std::string& GetName() const { return script->GetName(); }
    // The name as holders store it in JSON; empty while no script is set.
    std::string GetShortName() const { return HasScript() ? script->GetName().substr(prefix.size()) : std::string(); }

    // The copy rule: when the source has a script, load the same file again into a fresh environment, then
    // repeat its "constructor" with a copy of its arguments. The copy shares nothing with the source's
    // environment.
    void CopyFrom(const HeldScript& source);

    // False when the hook deleted the holder (removing its scene or entity): the caller must not touch it then.
    bool Call(std::size_t hook, std::initializer_list<HookArg> args);
    void CallFresh(const std::string& field, std::initializer_list<HookArg> args) { script->CallFresh(field, args); }
    void ReadConstructorArgs(Stream& stream) { script->ReadConstructorArgs(stream); }
    void WriteConstructorArgs(Stream& stream) const { script->WriteConstructorArgs(stream); }

    // The script itself, for the scripting layer.
    HookScript& Get() const { return *script; }

private:
    std::string prefix;
    std::unique_ptr<HookScript> script;
    // While a hook runs, the flag the destructor raises for it.
    bool* deletedDuringCall = nullptr;
};
