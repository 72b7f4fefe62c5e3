#pragma once
// Paths in the folder where the debug tools keep their files (the data folder).

#include <filesystem>
#include <string>

namespace Parvo::HyperCasual {

class SaveDataPathUtil {
public:
    static std::filesystem::path GetFolderPath();
    static std::filesystem::path MakeFullPath(const std::string& relativePath);
};

}  // namespace Parvo::HyperCasual
