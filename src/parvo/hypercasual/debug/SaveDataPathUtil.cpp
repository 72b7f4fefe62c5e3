/*
 * Builds paths under the engine's persistent data folder; it neither creates folders nor checks
 * that a file exists.
 */
#include "parvo/hypercasual/debug/SaveDataPathUtil.h"

#include "engine/platform/Paths.h"

namespace Parvo::HyperCasual {

std::filesystem::path SaveDataPathUtil::GetFolderPath() { return Engine::Paths::PersistentDataPath(); }

std::filesystem::path SaveDataPathUtil::MakeFullPath(const std::string& relativePath) {
    return GetFolderPath() / relativePath;
}

}  // namespace Parvo::HyperCasual
