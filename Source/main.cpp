#include "core/Engine.h"
#include "core/FrameBenchmark.h"

int main(int argc, char** argv)
{
    FrameBenchmark::Configure(argc, argv);
    Engine* engine = Engine::GetInstance();
    engine->CreateSystems();
    engine->InitializeSystems();
    engine->Run();
    delete engine;
    return 0;
}
