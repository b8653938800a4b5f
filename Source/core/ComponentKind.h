// What each kind of component tells the engine about itself. The table of every kind is defined above core (core
// only declares it), so that the factory, the manager, Entity and the editor read one row per kind and core includes
// none of the classes.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "core/ComponentType.h"

class Object;

// One JSON key of a kind and the class it builds; the key is also the factory's type name. The class's own kType
// rides along, so that a variant filed under the wrong row fails the table check.
struct ComponentVariant
{
    const char* key;
    ComponentType classType;
    Object* (*create)();
};

struct ComponentKind
{
    ComponentType type;
    // In the order "components" is looked at: a later key of the same kind replaces an earlier one.
    std::span<const ComponentVariant> variants;
    // Places in the order an entity's components are cloned and written, and in the order they are removed.
    int entityRank;
    int removalRank;
    // The editor's name of the kind, its place in the creation forms' "Components" list and in the entity
    // inspector's sections; kNotListed keeps it out of either.
    const char* editorLabel;
    int formRank;
    int inspectorRank;
};

// A type the factory builds that is not a component (an action, a scene, a font...).
struct ObjectKind
{
    const char* name;
    Object* (*create)();
};

inline constexpr int kNotListed = -1;

// Every kind, in the order their keys are read. Defined by the program above core.
std::span<const ComponentKind> ComponentKinds();
// The factory's other types. Defined by the program above core.
std::span<const ObjectKind> ObjectKinds();

// The row of the type.
const ComponentKind& ComponentKindOf(ComponentType type);
// The kinds sorted by one of their ranks; kinds not listed under it are left out.
std::vector<const ComponentKind*> ComponentKindsBy(int ComponentKind::*rank);
// The types sorted by one of the ranks every kind holds.
std::array<ComponentType, ComponentTypeCount> ComponentTypesBy(int ComponentKind::*rank);

// Checks a table at compile time: each type exactly once, each variant's class of its row's type, and each rank a
// permutation of the places it takes (0 to Count-1 for the entity and removal ranks, 0 up for the editor's).
template <std::size_t N> consteval bool IsCompleteKindTable(const ComponentKind (&kinds)[N])
{
    if (N != static_cast<std::size_t>(ComponentTypeCount))
        return false;
    std::array<int, ComponentTypeCount> types{};
    for (const ComponentKind& kind : kinds)
    {
        const int type = static_cast<int>(kind.type);
        if (type < 0 || type >= ComponentTypeCount || types[type]++ != 0 || kind.variants.empty())
            return false;
        for (const ComponentVariant& variant : kind.variants)
        {
            if (variant.classType != kind.type)
                return false;
        }
    }
    for (int ComponentKind::*rank : {&ComponentKind::entityRank, &ComponentKind::removalRank, &ComponentKind::formRank,
                                     &ComponentKind::inspectorRank})
    {
        std::array<int, ComponentTypeCount> places{};
        int listed = 0;
        for (const ComponentKind& kind : kinds)
        {
            const int place = kind.*rank;
            if (place == kNotListed)
                continue;
            if (place < 0 || place >= ComponentTypeCount || places[place]++ != 0)
                return false;
            ++listed;
        }
        for (int place = 0; place < listed; ++place)
        {
            if (places[place] != 1)
                return false;
        }
        const bool everyKind = rank == &ComponentKind::entityRank || rank == &ComponentKind::removalRank;
        if (everyKind && listed != ComponentTypeCount)
            return false;
    }
    return true;
}
