/*
 * An Action owns a Script loaded under the prefix "as_". It binds "this", and "parent" when there
 * is one, in the script's environment, and caches the script's init, update and exit hooks.
 * Copying and reading reload the script by its short name and catch LuaError by tracing it.
 * Constructor arguments are kept even when loading fails, so Write still outputs them.
 */
#include "gameplay/Action.h"

#include "core/Stream.h"
#include "core/Trace.h"
#include "gameplay/ActionList.h"
#include "gameplay/Script.h"
#include "scripting/LuaEnvironment.h"
#include "scripting/LuaError.h"

Action::Action() : Object("Action"), script(std::make_unique<Script>())
{
}

Action::Action(ActionList* parent) : Object("Action"), script(std::make_unique<Script>()), parent(parent)
{
}

Action::Action(const Action& other) : Object("Action"), isBlocking(other.isBlocking), script(std::make_unique<Script>())
{
    // "as_" alone is three characters, so a name shorter than that means no script was ever
    // loaded; the copy then stays without a script.
    if (other.script->GetName().size() < 3)
        return;
    // Kept first: a copy whose script fails to load still writes them.
    script->KeepConstructorArgs(other.script->GetConstructorArgs());
    try
    {
        // Passes the short name, which SetScript prefixes with "as_" again.
        SetScript(other.script->GetShortName());
        script->SetConstructorArgs(other.script->GetConstructorArgs());
    }
    catch (const LuaError& error)
    {
        Trace::Print("Script Error: %s", error.what());
    }
}

Action::~Action() = default;

void Action::SetScript(const std::string& name)
{
    // When Load throws, nothing below runs, so "this", "parent" and the three hooks keep their
    // earlier values.
    script->Load("as_" + name);
    const LuaRef environment = script->GetEnvironment();
    LuaEnvironment::Set(environment, "this", this);
    // Without a parent the environment gets no "parent" here; SetParent sets it later.
    if (parent)
        LuaEnvironment::Set(environment, "parent", parent);
    init = ScriptFunction(script->GetField("init"), script->GetName(), "init");
    update = ScriptFunction(script->GetField("update"), script->GetName(), "update");
    exit = ScriptFunction(script->GetField("exit"), script->GetName(), "exit");
}

void Action::SetParent(ActionList* list)
{
    parent = list;
    if (script->HasEnvironment())
        LuaEnvironment::Set(script->GetEnvironment(), "parent", list);
}

void Action::Read(Stream& stream)
{
    stream.EnterMember("action");
    std::string name;
    // A missing or empty script leaves every flag at its default. isBlocking is reset to false
    // first, so a stream that names a script but has no "isBlocking" gives a non-blocking action,
    // unlike the constructor's default of true.
    if (stream.ReadString("script", name) && !name.empty())
    {
        isBlocking = false;
        stream.ReadBool("isBlocking", isBlocking);
        // Separates a load failure, where the constructor arguments have not been read and are
        // kept raw for Write, from a failure inside ReadConstructorArgs, which keeps whatever that
        // call had stored.
        bool loaded = false;
        try
        {
            SetScript(name);
            loaded = true;
            script->ReadConstructorArgs(stream);
        }
        catch (const LuaError& error)
        {
            Trace::Print("Script Error: %s", error.what());
            if (!loaded)
                script->KeepConstructorArgs(stream);
        }
    }
    // Balances EnterMember on every path, including the empty-script and error paths.
    stream.Pop();
}

void Action::Write(Stream& stream)
{
    stream.BeginObject("action");
    stream.WriteString("script", script->GetShortName());
    stream.WriteBool("isBlocking", isBlocking);
    script->WriteConstructorArgs(stream);
    stream.Pop();
}
