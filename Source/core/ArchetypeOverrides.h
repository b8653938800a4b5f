// The overrides a scene's reference to an archetype file may carry ("location", "scale", "rotation", "fade",
// "health", "actions"), applied to the clone of the archetype, and written back from an entity. They reach into
// components of the kinds above core, so the program above core defines them.
#pragma once

class Entity;
class Stream;

// Also records on the entity which override keys the reference carried.
void ApplyArchetypeOverrides(Entity& entity, Stream& stream);
// Writes into the current object the overrides that make a clone of the archetype into the entity as it is now:
// the keys the entity's reference was read with, with their current values, and every other override whose value
// differs from the archetype's. Whether they give the entity back whole is for the caller to check.
void WriteArchetypeOverrides(Entity& entity, const Entity& archetype, Stream& stream);
