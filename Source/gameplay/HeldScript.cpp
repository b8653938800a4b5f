#include "gameplay/HeldScript.h"

#include <utility>

HeldScript::HeldScript(Component& owner, std::string prefix, const std::vector<std::string>& hookNames)
    : prefix(std::move(prefix)), script(HookScript::Make(owner, hookNames))
{
}

HeldScript::~HeldScript()
{
    if (deletedDuringCall)
        *deletedDuringCall = true;
}

bool HeldScript::Call(std::size_t hook, std::initializer_list<HookArg> args)
{
    bool deleted = false;
    // Put back when the call ends, however it ends; once the holder is gone, a call further out on it (a hook
    // that set off another) learns that too.
    struct Watch
    {
        HeldScript* self;
        bool* outer;
        const bool& deleted;
        ~Watch()
        {
            if (!deleted)
                self->deletedDuringCall = outer;
            else if (outer)
                *outer = true;
        }
    } watch{this, deletedDuringCall, deleted};
    deletedDuringCall = &deleted;
    script->Call(hook, args);
    return !deleted;
}

void HeldScript::Set(const std::string& name)
{
    script->Set(prefix + name);
}

void HeldScript::Load(const std::string& name)
{
    script->Load(prefix + name);
}

void HeldScript::CopyFrom(const HeldScript& source)
{
    if (!source.HasScript())
        return;
    Set(source.GetShortName());
    script->CopyConstructorArgs(*source.script);
}
