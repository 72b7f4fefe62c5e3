/*
 * Reports the processor count, turning hardware_concurrency's 0 for unknown into 1.
 */
#include "engine/platform/SystemInfo.h"

#include <algorithm>
#include <thread>

namespace Engine {

int SystemInfo::ProcessorCount() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

}  // namespace Engine
