#include "core/Engine.h"

int main(int, char**)
{
    Engine* engine = Engine::GetInstance();
    engine->CreateSystems();
    engine->InitializeSystems();
    engine->Run();
    delete engine;
    return 0;
}
