#include "core/Engine.h"

#include <chrono>
#include <cstdlib>
#include <cxxabi.h>
#include <string>
#include <typeinfo>

#include "core/FrameBenchmark.h"
#include "core/LeakTracker.h"
#include "core/ObjectFactory.h"
#include "core/SceneSystem.h"
#include "core/System.h"
#include "core/TimeSystem.h"
#include "core/Trace.h"

namespace
{
// The leak tracker attaches itself during static initialisation; this reference keeps it linked into
// every program that has an engine.
[[maybe_unused]] void (*const keepLeakTrackerLinked)() = &LeakTracker::Attach;

std::string TypeName(const System& system)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(system).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(system).name();
    std::free(demangled);
    return name;
}
} // namespace

Engine* Engine::GetInstance()
{
    if (!instance)
    {
        System::SetCreationClosed(false);
        instance = new Engine();
        instance->trace = new Trace();
        instance->factory = ObjectFactory::GetInstance();
        instance->running = true;
    }
    return instance;
}

void Engine::AddSystem(System* system)
{
    if (system)
        systems.push_back(system);
}

bool Engine::InitializeSystems()
{
    bool started = true;
    for (std::size_t i = 0; i < systems.size(); ++i)
    {
        const unsigned long linesBefore = Trace::PrintedLines();
        const bool ok = systems[i]->Initialize();
        if (!ok && started)
        {
            // The failing system says why in the trace; that line is the reason given.
            startFailure = systems[i]->GetName();
            startFailure += Trace::PrintedLines() != linesBefore ? ": " + Trace::LastLine() : " did not start";
        }
        Trace::Print("Initialize: %s", systems[i]->GetName().c_str());
        if (!ok)
        {
            running = false;
            started = false;
        }
    }
    return started;
}

float Engine::ScaledFrameTime()
{
    const FrameTime* frameTime = TimeSystem::GetFrameTime();
    return frameTime ? frameTime->dt * frameTime->timeScale : 0.0f;
}

bool Engine::ShouldStop() const
{
    if (stopTest && stopTest())
        return true;
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    return !scenes || !scenes->IsRunning() || scenes->SceneCount() == 0;
}

void Engine::RunFrame()
{
    const bool timing = FrameBenchmark::IsTiming();
    // Each system's share of a timed frame; a system may add or remove others, so the list is read anew per call.
    auto timed = [&](std::size_t i, bool render)
    {
        System* system = systems[i];
        // Named by type (several systems share the name "System"), and before the call: nothing says the system
        // outlives it.
        const std::string name = timing ? TypeName(*system) : std::string();
        const auto start = timing ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
        if (render)
            system->Render();
        else
            system->Update(ScaledFrameTime());
        if (timing)
            FrameBenchmark::AddSystemTime(name, render, std::chrono::steady_clock::now() - start);
    };
    for (std::size_t i = 0; i < systems.size(); ++i)
    {
        Trace::PrintFrame("Update: %s", systems[i]->GetName().c_str());
        timed(i, false);
    }
    if (ShouldStop())
        running = false;
    for (std::size_t i = 0; i < systems.size(); ++i)
    {
        Trace::PrintFrame("Render: %s", systems[i]->GetName().c_str());
        timed(i, true);
    }
    Trace::Flush();
}

void Engine::Run()
{
    while (running)
    {
        RunFrame();
        if (FrameBenchmark::FrameDone())
            running = false;
    }
}

Engine::~Engine()
{
    System::SetCreationClosed(true);
    delete factory;
    factory = nullptr;

    // A system leaves the list before its destructor runs, so it receives no broadcast while it dies.
    while (!systems.empty())
    {
        System* system = systems.front();
        Trace::Print("Terminate: %s", system->GetName().c_str());
        systems.erase(systems.begin());
        delete system;
    }

    delete trace;
    trace = nullptr;
    if (instance == this)
        instance = nullptr;
    // Shut-down is over: a later engine (tests start several in one process) may create systems again.
    System::SetCreationClosed(false);
}
