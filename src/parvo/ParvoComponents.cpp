/*
 * Fills the component registry with a name for each type, engine components first, and then adds
 * one key set to the ad key registry. All of it happens in a single guarded function, so several
 * callers can ask for the registration without entering anything twice.
 */
#include "parvo/ParvoComponents.h"

#include "engine/EngineComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "parvo/FullScreenInputHandler.h"
#include "parvo/PhysicCameraController.h"
#include "parvo/hypercasual/AdKeysCpiTest.h"
#include "parvo/hypercasual/AdService.h"
#include "parvo/hypercasual/AttributionWrapper.h"
#include "parvo/hypercasual/CpiTestKit.h"
#include "parvo/hypercasual/CpiTestKitLauncher.h"
#include "parvo/hypercasual/NoConnectionWindow.h"
#include "parvo/hypercasual/SocialEventsWrapper.h"
#include "parvo/hypercasual/SoundManager.h"
#include "parvo/hypercasual/SoundPlayer.h"
#include "parvo/hypercasual/SystemService.h"
#include "parvo/hypercasual/debug/DebugMenuBase.h"
#include "parvo/hypercasual/debug/DebugText.h"
#include "parvo/hypercasual/debug/FpsView.h"
#include "parvo/hypercasual/debug/HiddenCommand.h"
#include "parvo/hypercasual/ui/Instruction.h"
#include "parvo/hypercasual/ui/LevelComplete.h"
#include "parvo/hypercasual/ui/RewardButton.h"
#include "parvo/hypercasual/ui/ToggleButton.h"
#include "parvo/hypercasual/ui/VibrationToggleButton.h"

namespace Parvo {

void RegisterParvoComponents() {
    // Lives for the whole process and is set before the work begins, so a nested call made during
    // registration returns at once instead of starting over.
    static bool registered = false;
    if (registered) return;
    registered = true;
    Engine::RegisterEngineComponents();

    using Engine::ComponentRegistry;
    // The string is the name the registry is given, separate from the C++ type name: renaming a
    // class does not change it, and whatever looks a component up by name depends on its exact
    // spelling.
    ComponentRegistry::Register<FullScreenInputHandler>("FullScreenInputHandler");
    ComponentRegistry::Register<PhysicCameraController>("PhysicCameraController");

    using namespace HyperCasual;
    // These two names carry their namespace while the others are bare, so the prefix is part of
    // the key and cannot be derived from a common rule.
    ComponentRegistry::Register<SystemService>("Parvo.HyperCasual.SystemService");
    ComponentRegistry::Register<AdService>("Parvo.HyperCasual.AdService");
    ComponentRegistry::Register<AttributionWrapper>("AttributionWrapper");
    ComponentRegistry::Register<SocialEventsWrapper>("SocialEventsWrapper");
    ComponentRegistry::Register<CpiTestKit>("CpiTestKit");
    ComponentRegistry::Register<CpiTestKitLauncher>("CpiTestKitLauncher");
    ComponentRegistry::Register<NoConnectionWindow>("NoConnectionWindow");
    ComponentRegistry::Register<SoundManager>("SoundManager");
    ComponentRegistry::Register<SoundPlayer>("SoundPlayer");
    ComponentRegistry::Register<HiddenCommand>("HiddenCommand");
    ComponentRegistry::Register<DebugMenuBase>("DebugMenuBase");
    ComponentRegistry::Register<DebugText>("DebugText");
    ComponentRegistry::Register<FpsView>("FpsView");
    ComponentRegistry::Register<RewardButton>("RewardButton");
    ComponentRegistry::Register<ToggleButton>("ToggleButton");
    ComponentRegistry::Register<LevelComplete>("LevelComplete");
    ComponentRegistry::Register<Instruction>("Instruction");
    ComponentRegistry::Register<VibrationToggleButton>("VibrationToggleButton");

    // Hands over a factory, not an object: each call of the lambda builds a new key set, and none
    // is built here.
    AdKeys::Register("AdKeysCpiTest", [] { return std::make_unique<AdKeysCpiTest>(); });
}

}  // namespace Parvo
