/*
 * Instantiates the CpiTestKit template at scene start unless the world already holds a kit.
 */
#include "parvo/hypercasual/CpiTestKitLauncher.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "parvo/hypercasual/CpiTestKit.h"

namespace Parvo::HyperCasual {

void CpiTestKitLauncher::OnStart() {
    if (Engine::World::FindAnyObjectOfType<CpiTestKit>()) return;
    const auto kitTemplate = Engine::Resources::Load<Engine::Template>(CpiTestKit::templatePath);
    // Checked before instantiating, so a template without the kit on its root leaves no stray
    // object in the scene.
    if (!kitTemplate || !kitTemplate->RootComponent<CpiTestKit>()) {
        Engine::Log::Error(std::string("CpiTestKitLauncher: no template \"") + CpiTestKit::templatePath + "\" with a CpiTestKit");
        return;
    }
    kitTemplate->Instantiate(nullptr);
}

}  // namespace Parvo::HyperCasual
