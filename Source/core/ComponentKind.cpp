/*
 * Looks up rows of the kind table that ComponentKind.h declares, and turns one rank held by the
 * rows into an order: either a sorted list of rows that leaves unlisted kinds out, or an array of
 * types indexed by place.
 */
#include "core/ComponentKind.h"

#include <algorithm>

const ComponentKind& ComponentKindOf(ComponentType type)
{
    // The table holds every type once; rows are few, so a search costs nothing worth keeping an index for.
    const auto kinds = ComponentKinds();
    return *std::find_if(kinds.begin(), kinds.end(), [type](const ComponentKind& kind) { return kind.type == type; });
}

std::vector<const ComponentKind*> ComponentKindsBy(int ComponentKind::*rank)
{
    std::vector<const ComponentKind*> sorted;
    for (const ComponentKind& kind : ComponentKinds())
    {
        // Kinds ranked kNotListed (-1) would otherwise sort ahead of place 0.
        if (kind.*rank != kNotListed)
            sorted.push_back(&kind);
    }
    std::sort(sorted.begin(), sorted.end(),
              [rank](const ComponentKind* left, const ComponentKind* right) { return left->*rank < right->*rank; });
    return sorted;
}

std::array<ComponentType, ComponentTypeCount> ComponentTypesBy(int ComponentKind::*rank)
{
    std::array<ComponentType, ComponentTypeCount> types{};
    for (const ComponentKind& kind : ComponentKinds())
        types[static_cast<std::size_t>(kind.*rank)] = kind.type;
    return types;
}
