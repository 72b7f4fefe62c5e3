#include "engine/EngineComponents.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/ArticulatedBody.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

void RegisterEngineComponents() {
    static bool registered = false;
    if (registered) return;
    registered = true;

    ComponentRegistry::Register<Transform>("Transform");
    ComponentRegistry::Register<Rigidbody>("Rigidbody");
    ComponentRegistry::Register<ArticulatedBody>("ArticulatedBody");
    ComponentRegistry::Register<Joint>("Joint");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider");
    ComponentRegistry::Register<MeshCollider>("MeshCollider");
    ComponentRegistry::Register<PlaneCollider>("PlaneCollider");
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<AudioSource>("AudioSource");
    ComponentRegistry::Register<EventSystem>("EventSystem");

    Resources::RegisterLoader<Template>({".json"}, &Template::Load);
    Resources::RegisterLoader<AudioClip>({".wav"}, &AudioClip::Decode);
}

}  // namespace Engine
