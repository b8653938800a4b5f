// Owns the Lua state and runs the entities' action lists.
#pragma once

#include <cstddef>
#include <memory>

#include "core/System.h"

class LuaState;

class BehaviorSystem : public SingletonSystem<BehaviorSystem>
{
public:
    // Makes the Lua state and registers the whole scripting interface before any script can load; from then on
    // colliders, health and spawners get Lua-backed scripts.
    BehaviorSystem();
    // Closes the Lua state; scripts and references released later do nothing.
    ~BehaviorSystem() override;

    bool Initialize() override;
    // A full garbage collection, then every live entity's action list with dt times the entity's Time scaler.
    void Update(float dt) override;
    void Render() override;
    // PushFront: a new action for the named entity's list, queued for the front. Always false.
    bool HandleMessage(Message* message) override;

    // The program's one Lua state, made and filled by the constructor; every script is loaded into it.
    LuaState* GetLuaState() const { return luaState.get(); }

private:
    // Entities whose look-ups and first loads are started together before their action lists run.
    static constexpr std::size_t kUpdateBlock = 16;

    std::unique_ptr<LuaState> luaState;
};
