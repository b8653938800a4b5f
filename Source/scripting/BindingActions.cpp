// The Lua type Action and the global table of action factories that takes its name.
#include <cmath>
#include <lua.hpp>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Script.h"
#include "scripting/LuaState.h"
#include "scripting/LuaUsertype.h"

namespace
{
// Factory arguments are converted without a type test: a missing or non-numeric value reads as 0 instead of
// raising an error in the calling script.
struct LooseFloat
{
    float value = 0.0f;
};
struct LooseInt
{
    int value = 0;
};
} // namespace

template <> struct LuaStack<LooseFloat>
{
    static constexpr int slots = 1;

    static bool Is(lua_State*, int) { return true; }
    static LooseFloat Get(lua_State* state, int index) { return {static_cast<float>(lua_tonumber(state, index))}; }
};

// A number with a fraction becomes the nearest integer.
template <> struct LuaStack<LooseInt>
{
    static constexpr int slots = 1;

    static bool Is(lua_State*, int) { return true; }
    static LooseInt Get(lua_State* state, int index)
    {
        if (lua_isinteger(state, index))
            return {static_cast<int>(lua_tointeger(state, index))};
        const lua_Number number = lua_tonumber(state, index);
        return {std::isfinite(number) ? static_cast<int>(std::llround(number)) : 0};
    }
};

namespace
{
ScriptArgument ToArgument(LooseFloat number)
{
    return ScriptArgument(number.value);
}
ScriptArgument ToArgument(LooseInt number)
{
    return ScriptArgument(number.value);
}

// When a factory's own value overrides what the script's constructor left in isBlocking.
const std::optional<bool> kBlocking = true;
const std::optional<bool> kNonBlocking = false;
const std::optional<bool> kAsConstructed = std::nullopt;

// A factory that loads "as_<script>", sets the list as parent, calls the constructor with the extra arguments
// (when it takes any) and sets isBlocking. The action belongs to nobody until a list takes it.
template <class... A> auto Factory(std::string script, std::optional<bool> blocking, bool parentLast = false)
{
    return [script = std::move(script), blocking, parentLast](ActionList* list, A... args) -> LuaUnowned<Action>
    {
        auto action = std::make_unique<Action>();
        action->SetScript(script);
        if (!parentLast)
            action->SetParent(list);
        if constexpr (sizeof...(A) > 0)
            action->GetScript().CallConstructor({ToArgument(args)...});
        if (parentLast)
            action->SetParent(list);
        if (blocking)
            action->isBlocking = *blocking;
        return {action.release()};
    };
}

// The list is the parent from the start, so "parent" exists while the constructor runs; the fourth value is
// the blocking flag, not a constructor argument.
LuaUnowned<Action> PlaySound(ActionList* list, std::string sound, bool paused, LooseFloat volume, bool blocking)
{
    auto action = std::make_unique<Action>(list);
    action->SetScript("playSound");
    action->GetScript().CallConstructor(
        {ScriptArgument(std::move(sound)), ScriptArgument(paused), ToArgument(volume)});
    action->isBlocking = blocking;
    return {action.release()};
}
} // namespace

void LuaState::BindingActions()
{
    lua_State* state = GetState();
    LuaUsertype<Action>(state, "Action")
        .Constructors<LuaInit<>>()
        .Property("isDone", &Action::isDone)
        .Property("isBlocking", &Action::isBlocking)
        .Property("isStarting", &Action::isStarting);

    // Replaces the type table under the same name: scripts get actions only from these.
    LuaTable factories = LuaTable::Create(state, "Action");
    const char* const plain[] = {"enemyDead",
                                 "chaserAttack",
                                 "bomberHurt",
                                 "bomberAttack",
                                 "dummyDead",
                                 "playerDead",
                                 "playerAOE",
                                 "playerDash",
                                 "startLevel",
                                 "endLevel",
                                 "endTutorial",
                                 "returnToMenu",
                                 "block",
                                 "startWaveOne",
                                 "startWaveTwo",
                                 "startWaveThree",
                                 "startWaveThreeB",
                                 "startWaveFour",
                                 "startWaveFive",
                                 "startWaveFiveB",
                                 "tutorial",
                                 "tutorialMove",
                                 "tutorialMove2",
                                 "tutorialDash",
                                 "tutorialDash2",
                                 "tutorialAttack",
                                 "tutorialAttack2",
                                 "tutorialTimeStop",
                                 "tutorialTimeStop2",
                                 "tutorialKronoStrike",
                                 "tutorialKronoStrike2",
                                 "tutorialEnd",
                                 "tutorialFailed",
                                 "spawnSecretTutorialWave",
                                 "rangerAttack",
                                 "spawnExitPortal"};

    factories.Function("enemyHurt", Factory<>("enemyHurt", kNonBlocking));
    for (const char* key : plain)
        factories.Function(key, Factory<>(key, kBlocking));
    factories.Function("bomberExplode", Factory<LooseFloat>("bomberExplode", kBlocking))
        .Function("knockback", Factory<LooseFloat, LooseFloat, LooseFloat, LooseInt>("knockback", kBlocking))
        .Function("playerHurt", Factory<>("playerHurt", kNonBlocking))
        .Function("playerAttack", Factory<>("playerAttack", kNonBlocking))
        .Function("lerpSize", Factory<LooseFloat, LooseFloat>("lerpSize", kBlocking))
        .Function("lerpSizeExpo", Factory<LooseFloat, LooseFloat>("lerpSizeExpo", kBlocking))
        .Function("lerpCooldown", Factory<LooseFloat, LooseFloat>("lerpCooldown", kBlocking))
        .Function("disableCollider", Factory<LooseFloat>("disableCollider", kNonBlocking))
        .Function("lerpGrayscale", Factory<LooseFloat, LooseFloat, LooseFloat, LooseFloat>("lerpGrayscale", kBlocking))
        .Function("timeSlowShrink", Factory<LooseFloat>("timeSlowShrink", kAsConstructed))
        .Function("delete", Factory<LooseFloat>("delete", kAsConstructed))
        .Function("enemyTP", Factory<>("enemyTP", kNonBlocking))
        .Function("win", Factory<>("playerWin", kBlocking))
        .Function("checkEnemies", Factory<>("allEnemiesKilled", kAsConstructed))
        .Function("flash", Factory<LooseFloat, LooseFloat>("flash", kBlocking))
        .Function("wait", Factory<LooseFloat>("wait", kBlocking, true))
        .Function("playSound", &PlaySound);
}
