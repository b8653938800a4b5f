#include "core/Engine.h"
#include "core/FrameBenchmark.h"
#include "game/GameAssembly.h"

int main(int argc, char** argv)
{
    FrameBenchmark::Configure(argc, argv);
    Engine* engine = Engine::GetInstance();
    AssembleSystems(*engine);
    engine->InitializeSystems();
    engine->Run();
    delete engine;
    return 0;
}
