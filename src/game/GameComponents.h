#pragma once

// Registers the game's component types and resource loaders (and those of the layers below).
// Call once at start-up, before any template or level table is read; later calls do nothing.
void RegisterGameComponents();
