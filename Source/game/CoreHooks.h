// The answers the core asks of the higher folders (the window, the keys, the buttons, the score texts, the
// background, the transition's scripts and the assets' kinds), installed in one place before the systems start.
#pragma once

class Engine;

void InstallCoreHooks(Engine& engine);
