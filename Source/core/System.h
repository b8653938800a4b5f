// The base of the engine services the Engine runs in one fixed order.
#pragma once

#include "core/Object.h"

class System : public Object
{
public:
    System() : Object("System") {}
    ~System() override = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Called once after every system exists; false stops start-up.
    virtual bool Initialize() = 0;
    // dt is the scaled frame time in seconds.
    virtual void Update(float dt) = 0;
    virtual void Render() = 0;

    // Set while the engine tears down, so that no accessor creates a system again.
    static bool CreationClosed() { return creationClosed; }
    static void SetCreationClosed(bool closed) { creationClosed = closed; }

private:
    static inline bool creationClosed = false;
};

// Get-or-create for a system singleton. The destructor clears the pointer, and once the engine is
// shutting down the accessor answers null rather than build a system that nothing would delete.
template <class Derived>
class SingletonSystem : public System
{
public:
    static Derived* GetInstance()
    {
        if (!instance && !CreationClosed())
            instance = new Derived();
        return instance;
    }
    // The instance when it exists; never creates one.
    static Derived* InstanceIfCreated() { return instance; }

protected:
    SingletonSystem() = default;
    ~SingletonSystem() override
    {
        if (instance == this)
            instance = nullptr;
    }

private:
    static inline Derived* instance = nullptr;
};
