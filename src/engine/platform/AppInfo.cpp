/*
 * Returns fixed strings; the two version numbers are separate literals, changed separately.
 */
#include "engine/platform/AppInfo.h"

namespace Engine {

std::string AppInfo::Version() { return "0.1.0"; }

std::string AppInfo::EngineVersion() { return "Starcut engine 0.1 (Bullet, OpenGL 3.3, OpenAL)"; }

}  // namespace Engine
