/*
 * Keeps an entity's hit points and sends every change through ApplyChange, which clamps the value
 * and fires the script's damage or heal hook. Tick, run once a frame, turns an emptied health into
 * a dead one through the empty hook and counts down the immunity that follows each hit. Every call
 * into the script goes through HeldScript, whose result says whether a hook deleted this
 * component.
 */
#include "gameplay/Health.h"

#include <algorithm>

#include "core/Stream.h"

namespace
{
const std::vector<std::string>& HookNames()
{
    // In the order of the Hook enum, so OnDmg, OnHeal and OnEmpty index their own names.
    static const std::vector<std::string> names = {"onDmg", "onHeal", "onEmpty"};
    return names;
}
} // namespace

Health::Health() : Component(kType), script(*this, "hs_", HookNames())
{
}

Health::Health(const Health& other)
    : Component(other), countdown(other.countdown), objectHealth(other.objectHealth),
      knockbackMult(other.knockbackMult), maxObjectHealth(other.maxObjectHealth), isDead(false),
      allowDamage(other.allowDamage), invulnerable(other.invulnerable), immortal(other.immortal),
      lastDamageTaken(other.lastDamageTaken), immunityTimer(other.immunityTimer), script(*this, "hs_", HookNames())
{
    script.CopyFrom(other.script);
}

void Health::SetScript(const std::string& scriptName)
{
    script.Set(scriptName);
}

bool Health::CallHook(Hook hook)
{
    return script.Call(hook, {});
}

bool Health::ApplyChange(int amount)
{
    if (isDead)
        return false;
    if (invulnerable)
        return true;
    // Immortal health fires the damage hook for any amount, heals included, and its value never
    // changes.
    if (immortal)
    {
        CallHook(OnDmg);
        return true;
    }
    if (amount < 0)
    {
        if (!allowDamage)
            return true;
        // Clamped to 0..maxObjectHealth: 5 with max 10 and amount -8 gives 0, not -3.
        objectHealth = std::min(std::max(objectHealth + amount, 0), maxObjectHealth);
        // A hook that removed its own scene deleted this health with it.
        if (CallHook(OnDmg))
            allowDamage = false;
        return true;
    }
    // A heal of 8 on 5 with max 10 stops at 10; an amount of 0 also lands here and fires OnHeal.
    objectHealth = std::min(std::max(objectHealth + amount, 0), maxObjectHealth);
    CallHook(OnHeal);
    return true;
}

void Health::Tick(float dt)
{
    // Handled before the countdown. isDead is set only when the hook did not delete this health,
    // and the return leaves a deleted object untouched.
    if (objectHealth == 0 && !isDead)
    {
        if (CallHook(OnEmpty))
            isDead = true;
        return;
    }
    if (!allowDamage)
    {
        countdown -= dt;
        // Refilled when the immunity ends, so every later immunity lasts immunityTimer.
        if (countdown <= 0.0f)
        {
            // With immunityTimer 0.5 and dt 0.2 the countdown goes 0.3, 0.1, -0.1, so damage is
            // allowed again on the third tick.
            countdown = immunityTimer;
            allowDamage = true;
        }
    }
}

void Health::Read(Stream& stream)
{
    stream.EnterMember("health");
    // Reset first so that a read which writes nothing leaves 0 rather than the previous value.
    objectHealth = 0;
    stream.ReadInt("objectHealth", objectHealth);
    maxObjectHealth = 0;
    stream.ReadInt("maxObjectHealth", maxObjectHealth);

    if (stream.HasMember("knockbackMult"))
        knockbackMult = stream.ReadFloat("knockbackMult");
    if (stream.HasMember("immunityTimer"))
    {
        immunityTimer = stream.ReadFloat("immunityTimer");
        countdown = immunityTimer;
    }

    // A flag is true only when it is read and holds true; a missing key gives false.
    const auto readFlag = [&stream](const char* key)
    {
        bool flag = false;
        return stream.ReadBool(key, flag) && flag;
    };
    isDead = readFlag("isDead");
    invulnerable = readFlag("invulnerable");
    immortal = readFlag("immortal");

    std::string scriptName;
    // An empty name, which Write stores for a health without a script, leaves the script unset.
    if (stream.ReadString("script", scriptName) && !scriptName.empty())
        SetScript(scriptName);
    stream.Pop();
}

void Health::Write(Stream& stream)
{
    stream.BeginObject("health");
    stream.WriteInt("objectHealth", objectHealth);
    stream.WriteInt("maxObjectHealth", maxObjectHealth);
    stream.WriteDouble("knockbackMult", static_cast<double>(knockbackMult));
    stream.WriteDouble("immunityTimer", static_cast<double>(immunityTimer));
    stream.WriteBool("isDead", isDead);
    stream.WriteBool("invulnerable", invulnerable);
    stream.WriteBool("immortal", immortal);
    stream.WriteString("script", script.GetShortName());
    stream.Pop();
}
