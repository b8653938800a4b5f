// Puts the game together above the engine's core: its systems in their fixed order, and the hooks by which the
// core asks the higher folders for what only they know.
#pragma once

class Engine;

// Installs the hooks, then gets or creates the 27 systems and appends them to the engine in their fixed order.
void AssembleSystems(Engine& engine);
