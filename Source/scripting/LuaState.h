// The program's one Lua interpreter and the registration of everything scripts can reach.
#pragma once

#include <string>
#include <unordered_map>

#include "scripting/LuaInterpreter.h"
#include "scripting/LuaRef.h"

class Script;

class LuaState
{
public:
    // Opens the standard libraries scripts may use, registers the vector types, then runs the
    // registration routines in their fixed order. Called once, by the BehaviorSystem's constructor.
    void BindingAll();

    // Runs "./Data/script/<name>.lua" (text only: a precompiled chunk is refused and traced) in a new environment table
    // whose reads fall back to the globals, and returns a reference to that table; the script itself is not changed.
    // Throws LuaError when the file cannot be opened or is not a regular file (traced), does not compile or raises an
    // error at its top level, and when the name would leave the script folder (also traced). A file read before with
    // the same content is not compiled again: every environment's functions share its one compiled code, which keeps
    // thousands of entities running one script within the processor's caches.
    LuaRef LoadScript(const Script& script);

    // One full garbage-collection cycle.
    void CollectGarbage();
    // The per-frame collection: a young-generation step, and a full cycle every kFullCollectionFrames calls, so
    // that objects that grew old before Lua dropped them still go within a few frames. The full cycle walks the
    // whole heap, so it runs only while a finalizer could depend on it: while Lua owns engine objects, or once a
    // script has given a table a "__gc". Otherwise a full cycle runs once the heap has doubled since the last.
    void StepGarbage();

    static constexpr int kFullCollectionFrames = 4;
    // Growth of the heap over twice its size after the last full cycle that starts the next one.
    static constexpr int kLeastGrowthKb = 1024;

    lua_State* GetState() const { return interpreter.GetState(); }

private:
    int framesSinceFullCollection = 0;
    int heapAfterCollectionKb = 0;
    bool generational = false;
    // Set by the "setmetatable" below for a metatable with a "__gc": from then on, dropping a table may run script
    // code, which must happen within a few frames like any other finalizer.
    bool scriptFinalizers = false;

    // Lua's own setmetatable, noting script finalizers and putting each one that is a function behind a guard
    // that lets the watchdog stop it.
    static int SetMetatable(lua_State* state);

    void BindingVec2();
    void BindingVec3();
    void BindingVec4();
    // One registration routine per file, Binding<Name>.cpp; BindingAll runs them in their fixed order.
    void BindingEntity();
    void BindingActions();
    void BindingComponents();
    // The UI node types and functions and the table UIType.
    void BindingUI();
    void BindingInput();
    void BindingCamera();
    void BindingMessage();
    void BindingScene();
    void BindingMisc();
    void BindingDialogue();

    // A script file's text and its main chunk, compiled once and run again for each new environment.
    struct CompiledScript
    {
        std::string source;
        LuaRef chunk;
        // Its top level is running: a script loading itself from there gets a chunk of its own.
        bool running = false;
    };

    // Pushes the script's main chunk with a fresh "_ENV" upvalue set to the table at environmentIndex; returns
    // the load status (with Lua's error message pushed instead when it failed) and the cache entry used, if any.
    int PushChunk(const std::string& name, int environmentIndex, CompiledScript** entry);

    LuaInterpreter interpreter;
    std::unordered_map<std::string, CompiledScript> compiled;
    // function(environment) return function() return environment end end: its result's one upvalue is a fresh
    // cell holding the environment, which a shared chunk takes as its _ENV.
    LuaRef upvalueMaker;
};
