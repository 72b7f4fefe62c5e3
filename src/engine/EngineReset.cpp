#include "engine/EngineReset.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Display.h"
#include "engine/platform/LowMemory.h"
#include "engine/platform/PointerEvents.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/ui/SpriteAtlas.h"

namespace Engine {

void ResetEngine() {
    World::Reset();  // scenes, objects, routines, the world's registries
    Physics::Reset();
    Resources::Reset();
    SpriteAtlas::Shared().Reset();  // the sprites of the resources just dropped
    PointerEvents::Clear();
    Screen::Reset();
    Display::Reset();
    LowMemory::Reset();
    Graphics::Reset();  // the default render pipeline settings
    Application::Reset();  // phase entries, clock, time
    Log::Reset();
}

}  // namespace Engine
