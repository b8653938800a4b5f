// Turns type names into new objects filled from JSON, and caches entity archetypes.
#pragma once

class ObjectFactory
{
public:
    static ObjectFactory* GetInstance();
    static ObjectFactory* Existing() { return instance; }
    ~ObjectFactory();
    ObjectFactory(const ObjectFactory&) = delete;
    ObjectFactory& operator=(const ObjectFactory&) = delete;

private:
    ObjectFactory() = default;
    static inline ObjectFactory* instance = nullptr;
};
