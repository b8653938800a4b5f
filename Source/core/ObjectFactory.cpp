#include "core/ObjectFactory.h"

ObjectFactory* ObjectFactory::GetInstance()
{
    if (!instance)
        instance = new ObjectFactory();
    return instance;
}

ObjectFactory::~ObjectFactory()
{
    if (instance == this)
        instance = nullptr;
}
