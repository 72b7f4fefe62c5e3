#pragma once

namespace Engine {

// Every piece of engine state back to how a fresh process starts, in dependency order: the world
// first (its objects leave the physics world and stop their routines while both still exist),
// then physics, resources, input, screen and display, low-memory listeners, the frame loop and
// time, and the log last, so that whatever the teardown logs still reaches the listeners.
// Registered component types and resource loaders stay. Tests call it between cases.
void ResetEngine();

}  // namespace Engine
