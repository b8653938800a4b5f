#include <cstdio>
#include <string>

#include "core/Engine.h"
#include "core/FrameBenchmark.h"
#include "game/GameAssembly.h"

int main(int argc, char** argv)
{
    FrameBenchmark::Configure(argc, argv);
    Engine* engine = Engine::GetInstance();
    AssembleSystems(*engine);
    const bool started = engine->InitializeSystems();
    engine->Run();
    const std::string failure = engine->GetStartFailure();
    delete engine;
    if (!started)
    {
        // The orderly stop has run; whoever started the game learns that it never ran, and why.
        std::fprintf(stderr, "Quarrelwick could not start: %s (see Trace.log)\n", failure.c_str());
        return 1;
    }
    return 0;
}
