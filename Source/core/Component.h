// Per-entity data: belongs to one entity id and is owned by the ComponentManager.
#pragma once

#include "core/ComponentType.h"
#include "core/Object.h"

class Component : public Object
{
public:
    explicit Component(ComponentType type) : Object("Component"), type(static_cast<int>(type)) {}
    ~Component() override = default;

    // A copy of the class's own fields, with id 0 until SetId is called.
    virtual Component* Clone() const = 0;
    virtual void SetId(int entityId) { id = entityId; }

    int GetId() const { return id; }
    // Kept as an int: a value outside the enumeration is refused by the ComponentManager.
    int GetType() const { return type; }

protected:
    Component(const Component& other) : Object(other), id(0), type(other.type) {}
    Component& operator=(const Component&) = delete;

    int id = 0;
    int type;
};
