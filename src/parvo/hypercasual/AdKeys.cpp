/*
 * Keeps a process-wide map from type name to factory and creates the key set from it.
 */
#include "parvo/hypercasual/AdKeys.h"

#include <map>

#include "engine/core/Log.h"

namespace Parvo {
namespace {

std::map<std::string, AdKeys::Factory>& Registry() {
    // Built on first use, so source files can register during static initialisation in whatever
    // order they run.
    static std::map<std::string, AdKeys::Factory> registry;
    return registry;
}

}  // namespace

std::unique_ptr<AdKeys> AdKeys::Instantiate() {
    const auto& registry = Registry();
    if (registry.empty()) {
        Engine::Log::Error("AdKeys の派生クラスが見当たりません。");
        return std::make_unique<AdKeys>();
    }
    // std::map sorts by name, so the choice does not depend on registration order.
    return registry.begin()->second();
}

bool AdKeys::Register(std::string typeName, Factory factory) {
    // A name already present keeps its old factory, and the result is false.
    return Registry().emplace(std::move(typeName), std::move(factory)).second;
}

bool AdKeys::Unregister(const std::string& typeName) { return Registry().erase(typeName) > 0; }

std::vector<std::string> AdKeys::Registered() {
    std::vector<std::string> names;
    for (const auto& [name, factory] : Registry()) names.push_back(name);
    return names;
}

}  // namespace Parvo
