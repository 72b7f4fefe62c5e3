/*
 * Ties type names, as strings, to the game's component classes and a file extension to the level
 * table's reader. Engine code can then create these types from data without naming the classes. A
 * static flag makes the whole sequence run at most once per process, with the lower layer's
 * components registered before the game's own.
 */
#include "game/GameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Resources.h"
#include "engine/physics/ArticulatedBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "game/Bullet.h"
#include "game/Enemy.h"
#include "game/EnemyAttachment.h"
#include "game/EnemyPart.h"
#include "game/LandDetector.h"
#include "game/Cannon.h"
#include "game/CannonBall.h"
#include "game/EyeController.h"
#include "game/Eyes.h"
#include "game/Level.h"
#include "game/LevelTableAsset.h"
#include "game/Main.h"
#include "game/ParticleRenderer.h"
#include "game/ui/LevelIndexView.h"
#include "game/PlatformMotion.h"
#include "game/TilingUvScaler.h"
#include "game/Player.h"
#include "game/Unbreakable.h"
#include "parvo/FullScreenInputHandler.h"
#include "parvo/ParvoComponents.h"
#include "parvo/PhysicCameraController.h"
#include "parvo/hypercasual/CpiTestKit.h"
#include "parvo/hypercasual/SystemService.h"

void RegisterGameComponents() {
    // A plain bool without locking, so the first call must not overlap a call from another thread.
    // It is set before the work begins, so a nested call would return at once.
    static bool registered = false;
    if (registered) return;
    registered = true;
    Parvo::RegisterParvoComponents();

    using Engine::ComponentRegistry;
    // The string is written out separately from the type, so renaming a class does not change its
    // registered name. Data that refers to a component by name depends on the string, not on the
    // class.
    ComponentRegistry::Register<Main>("Main");
    ComponentRegistry::Register<Level>("Level");
    ComponentRegistry::Register<Bullet>("Bullet");
    ComponentRegistry::Register<Player>("Player");
    ComponentRegistry::Register<Unbreakable>("Unbreakable");
    ComponentRegistry::Register<Enemy>("Enemy");
    ComponentRegistry::Register<EnemyPart>("EnemyPart");
    ComponentRegistry::Register<EnemyAttachment>("EnemyAttachment");
    ComponentRegistry::Register<LandDetector>("LandDetector");
    ComponentRegistry::Register<Eyes>("Eyes");
    ComponentRegistry::Register<EyeController>("EyeController");
    ComponentRegistry::Register<Cannon>("Cannon");
    ComponentRegistry::Register<CannonBall>("CannonBall");
    ComponentRegistry::Register<PlatformMotion>("PlatformMotion");
    ComponentRegistry::Register<LevelIndexView>("LevelIndexView");
    ComponentRegistry::Register<ParticleRenderer>("ParticleRenderer");
    ComponentRegistry::Register<TilingUvScaler>("TilingUvScaler");

    // Keyed by extension rather than by type name; the braces take a list, so further extensions
    // for the same reader can be added there.
    Engine::Resources::RegisterLoader<LevelTableAsset>({".asset"}, &LevelTableAsset::Read);
}
