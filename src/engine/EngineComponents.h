#pragma once

namespace Engine {

// Registers the engine's component types (so templates can name them and live subtrees can be
// copied) and its resource loaders. Call once at start-up, before any template is read; later
// calls do nothing.
void RegisterEngineComponents();

}  // namespace Engine
