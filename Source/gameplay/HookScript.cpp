/*
 * Uses the installed maker, or the name-only base when none is installed or the maker returns
 * null.
 */
#include "gameplay/HookScript.h"

HookScript* HookScript::Make(Component& owner, const std::vector<std::string>& hooks)
{
    if (maker())
    {
        if (HookScript* made = maker()(owner, hooks))
            return made;
    }
    return new HookScript();
}
