// The overrides a scene's reference to an archetype file may carry ("location", "scale", "rotation", "fade",
// "health", "actions"), applied to the clone of the archetype. They reach into components of the kinds above core,
// so the program above core defines it.
#pragma once

class Entity;
class Stream;

void ApplyArchetypeOverrides(Entity& entity, Stream& stream);
