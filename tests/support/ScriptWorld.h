// A Lua state as the game has it (made by the BehaviorSystem) in a workspace holding the "scripts" fixture,
// with a global "record"(text, number?) through which the fixture scripts report what they ran.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ComponentManager.h"
#include "core/ObjectFactory.h"
#include "core/Trace.h"
#include "gameplay/BehaviorSystem.h"
#include "scripting/LuaCall.h"
#include "scripting/LuaState.h"
#include "scripting/LuaTable.h"
#include "support/LuaChunk.h"
#include "support/TempWorkspace.h"

class ScriptWorld
{
public:
    struct Entry
    {
        std::string text;
        std::optional<double> value;
    };

    ScriptWorld() : workspace("scripts"), trace(std::make_unique<Trace>())
    {
        // An engine shut down earlier in this process closes system creation; these tests run without one.
        System::SetCreationClosed(false);
        lua = BehaviorSystem::GetInstance()->GetLuaState();
        LuaTable::Globals(State()).Function("record",
                                            [this](std::string text, std::optional<double> value) {
                                                log.push_back({std::move(text), value});
                                            });
    }

    ~ScriptWorld()
    {
        delete BehaviorSystem::InstanceIfCreated();
        delete ObjectFactory::InstanceIfCreated();
        delete ComponentManager::InstanceIfCreated();
        trace.reset();
    }

    lua_State* State() const { return lua->GetState(); }

    // The recorded texts, in order, and then forgets them.
    std::vector<std::string> Take()
    {
        std::vector<std::string> texts;
        for (const Entry& entry : log)
            texts.push_back(entry.text);
        log.clear();
        return texts;
    }

    // Runs a chunk of code with the globals; a Lua error is returned as the message.
    LuaResult Run(const std::string& code) { return RunChunk(State(), code); }

    template <class T> void SetGlobal(const char* name, const T& value) { LuaTable::Globals(State()).Set(name, value); }

    std::vector<std::string> TraceLines() const { return workspace.TraceLines(); }

    TempWorkspace workspace;
    std::unique_ptr<Trace> trace;
    LuaState* lua = nullptr;
    std::vector<Entry> log;
};
