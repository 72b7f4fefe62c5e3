/*
 * Fills two global tables once per process: component types under the names that data files use,
 * and loader functions under the resource type they produce and the file extensions they accept.
 * Nothing is created or loaded here; the tables serve later lookups. A new engine component or
 * resource type needs its own line in this function to be found that way.
 */
#include "engine/EngineComponents.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneFile.h"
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
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostVolume.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Engine {

void RegisterEngineComponents() {
    // The flag lives as long as the process and is never cleared. ResetEngine leaves the
    // registrations in place, which fits: if a reset dropped them, calling this function again
    // would not bring them back.
    static bool registered = false;
    if (registered) return;
    registered = true;

    // The string is the name under which templates refer to the type. It is independent of the C++
    // identifier, so renaming a class needs no change to the string, whereas changing the string
    // breaks the templates that use the old one.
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
    ComponentRegistry::Register<MeshFilter>("MeshFilter");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<LineRenderer>("LineRenderer");
    ComponentRegistry::Register<Light>("Light");
    ComponentRegistry::Register<ReflectionProbe>("ReflectionProbe");
    ComponentRegistry::Register<PostVolume>("PostVolume");
    ComponentRegistry::Register<AudioSource>("AudioSource");
    ComponentRegistry::Register<EventSystem>("EventSystem");
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<CanvasScaler>("CanvasScaler");
    ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
    ComponentRegistry::Register<RectTransform>("RectTransform");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Toggle>("Toggle");

    // Extensions overlap: .json is listed for Template, SceneFile, Material and
    // RenderPipelineSettings, and .png for both Sprite and Texture2D. The extension alone
    // therefore cannot select a loader; the template argument, the requested type, has to tell
    // them apart.
    Resources::RegisterLoader<Template>({".json"}, &Template::Load);
    Resources::RegisterLoader<SceneFile>({".json"}, &SceneFile::Load);
    Resources::RegisterLoader<AudioClip>({".wav"}, &AudioClip::Decode);
    Resources::RegisterLoader<Material>({".json"}, &Material::Read);
    Resources::RegisterLoader<RenderPipelineSettings>({".json"}, &RenderPipelineSettings::Read);
    Resources::RegisterLoader<Sprite>({".png"}, &Sprite::Decode);
    Resources::RegisterLoader<Texture2D>({".png"}, &Texture2D::Decode);
    // Three extensions lead to the same function, so Font::Decode has to cope with single fonts
    // and with .ttc collections.
    Resources::RegisterLoader<Font>({".ttf", ".otf", ".ttc"}, &Font::Decode);
}

}  // namespace Engine
