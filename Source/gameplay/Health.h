// Hit points with a short immunity after each hit, the dead, invulnerable and immortal flags, and a health
// script ("hs_" + name) whose "onDmg", "onHeal" and "onEmpty" react to changes.
#pragma once

#include <string>

#include "core/Component.h"
#include "gameplay/HeldScript.h"
#include "gameplay/LastDamageTaken.h"

class Health : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::Health;

    enum Hook : std::size_t
    {
        OnDmg = 0,
        OnHeal = 1,
        OnEmpty = 2,
    };

    Health();
    // Every field but isDead; the script is loaded again into a fresh environment.
    Health(const Health& other);
    Health& operator=(const Health&) = delete;
    static Component* Create() { return new Health(); }
    Component* Clone() const override { return new Health(*this); }

    void Read(Stream& stream) override;
    void Write(Stream& stream) override;

    int GetHealth() const { return objectHealth; }
    int GetMaxHealth() const { return maxObjectHealth; }
    float GetKnockbackMult() const { return knockbackMult; }
    void SetKnockbackMult(float value) { knockbackMult = value; }
    bool GetAllowDamage() const { return allowDamage; }
    LastDamageTaken GetLastDamageTaken() const { return lastDamageTaken; }
    void SetLastDamageTaken(LastDamageTaken value) { lastDamageTaken = value; }
    // Loads "hs_" + name and fetches its hooks.
    void SetScript(const std::string& scriptName);
    const HeldScript& GetScript() const { return script; }

    // Applies a health change; false when there is nothing to change (dead).
    bool ApplyChange(int amount);
    // One frame: notices an emptied health, or runs the immunity countdown.
    void Tick(float dt);

    // False when the hook deleted this health.
    bool CallHook(Hook hook);

    float countdown = 0.0f;
    int objectHealth = 1;
    float knockbackMult = 1.0f;
    int maxObjectHealth = 1;
    bool isDead = false;
    bool allowDamage = true;
    bool invulnerable = false;
    bool immortal = false;
    LastDamageTaken lastDamageTaken = LastDamageTaken::None;
    float immunityTimer = 0.0f;

private:
    HeldScript script;
};
