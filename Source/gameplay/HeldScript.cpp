#include "gameplay/HeldScript.h"

#include <utility>

HeldScript::HeldScript(Component& owner, std::string prefix, const std::vector<std::string>& hookNames)
    : prefix(std::move(prefix)), script(HookScript::Make(owner, hookNames))
{
}

HeldScript::~HeldScript() = default;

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
