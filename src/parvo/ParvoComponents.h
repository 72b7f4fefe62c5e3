#pragma once

namespace Parvo {

// Registers the component types of the reusable game code and the service framework (and the
// engine's, which they build on), and the framework's key set. Call once at start-up; later
// calls do nothing.
void RegisterParvoComponents();

}  // namespace Parvo
