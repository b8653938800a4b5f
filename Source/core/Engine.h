// The engine: owns the trace, the object factory and the ordered list of systems, and runs the frame loop.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class ObjectFactory;
class System;
class Trace;

class Engine
{
public:
    // Creates the engine (trace, factory, running) on first call.
    static Engine* GetInstance();
    // The engine when it exists; never creates one.
    static Engine* InstanceIfCreated() { return instance; }

    // Shut-down: empties the factory, deletes the systems front to back, closes the trace.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The list is assembled above the core (see game/GameAssembly.h); a null system is skipped.
    void AddSystem(System* system);
    // Asked after every update pass, beside the scene system's own stop request: true ends the run.
    void SetStopTest(std::function<bool()> test) { stopTest = std::move(test); }
    // Initialises every system in list order; any false clears running. Returns whether every system started.
    bool InitializeSystems();
    // Why the start failed: the first system that did not start, with the trace line it wrote; empty after a start.
    const std::string& GetStartFailure() const { return startFailure; }
    // One frame: update pass, stop test, render pass.
    void RunFrame();
    // Frames until something clears running.
    void Run();

    const std::vector<System*>& GetSystems() const { return systems; }
    bool IsRunning() const { return running; }
    void Stop() { running = false; }
    ObjectFactory* GetFactory() const { return factory; }

private:
    Engine() = default;
    // The scaled frame time, read afresh for every system so changes made earlier in the pass show.
    static float ScaledFrameTime();
    bool ShouldStop() const;

    static inline Engine* instance = nullptr;

    Trace* trace = nullptr;
    ObjectFactory* factory = nullptr;
    bool running = true;
    std::vector<System*> systems;
    std::function<bool()> stopTest;
    std::string startFailure;
};
