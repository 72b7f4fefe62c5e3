#pragma once
// What the machine offers.

namespace Engine {

class SystemInfo {
public:
    // Logical processors; at least 1, also where the system does not say.
    static int ProcessorCount();
};

}  // namespace Engine
