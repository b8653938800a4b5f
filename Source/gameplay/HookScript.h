// The script a collider, health or spawner owns, seen through the few operations those components and their
// systems need: its name, its hooks by index, and its "constructor" arguments.
// The scripting layer installs the Lua-backed kind with SetMaker. Until one is installed a holder keeps only
// the name and its hooks do nothing, so the simulation itself runs (and is tested) without a Lua state.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

class Component;
class Stream;

// A value handed to a hook: an entity id (a Lua integer) or a frame time (a Lua number).
using HookArg = std::variant<int, float>;

class HookScript
{
public:
    HookScript() = default;
    virtual ~HookScript() = default;
    HookScript(const HookScript&) = delete;
    HookScript& operator=(const HookScript&) = delete;

    // The name with its three-character kind prefix ("cs_Default"); empty while no script is set.
    const std::string& GetName() const { return name; }
    // The name without its prefix; empty when no script was ever set.
    std::string GetShortName() const { return name.size() >= 3 ? name.substr(3) : std::string(); }

    // Loads the script of that full name into a fresh environment whose "this" is the owner and fetches the
    // hooks. The name is stored first, so a load that fails keeps the new name with the previous hooks; the
    // failure is traced here, at the edge of the engine code that sets scripts.
    virtual void Set(const std::string& fullName) { name = fullName; }
    // The same for a caller that is itself a script: a load that fails throws, so the error reaches it.
    virtual void Load(const std::string& fullName) { Set(fullName); }
    // Protected call of a hook fetched when the script was set; results are dropped, errors traced once each.
    virtual void Call(std::size_t, std::initializer_list<HookArg>) {}
    // Looks the function up afresh in the environment and calls it without protection: errors propagate.
    virtual void CallFresh(const std::string&, std::initializer_list<HookArg>) {}

    // Reads the "constructor" member of the current object, keeps the values and calls the constructor.
    virtual void ReadConstructorArgs(Stream&) {}
    // Writes the "constructor" member, only when there are arguments.
    virtual void WriteConstructorArgs(Stream&) const {}
    // Takes a copy of the source's arguments and, when there are any, calls the constructor with them.
    virtual void CopyConstructorArgs(const HookScript&) {}

    // owner: the holder that becomes "this"; hooks: the names fetched on every Set, in index order.
    using Maker = std::function<HookScript*(Component& owner, const std::vector<std::string>& hooks)>;
    // A new script for the holder: the installed kind, or the name-only base when none is installed.
    static HookScript* Make(Component& owner, const std::vector<std::string>& hooks);
    // An empty maker goes back to the name-only base.
    static void SetMaker(Maker newMaker) { maker() = std::move(newMaker); }

protected:
    std::string name;

private:
    static Maker& maker()
    {
        static Maker installed;
        return installed;
    }
};
