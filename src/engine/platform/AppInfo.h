#pragma once
// What the build says about itself, for the debug menu and logs.

#include <string>

namespace Engine {

class AppInfo {
public:
    // The application's version ("major.minor.patch").
    static std::string Version();
    // Our engine's name and version.
    static std::string EngineVersion();
};

}  // namespace Engine
