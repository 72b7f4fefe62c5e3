#pragma once
// The system's notice that memory runs low. The window passes the system's notice on; desktops
// rarely send one, so Notify also serves as the trigger for trying it out. Main thread only.

#include <functional>

namespace Engine {

class LowMemory {
public:
    // The id removes the listener again.
    static int AddListener(std::function<void()> listener);
    static void RemoveListener(int id);
    // Calls every listener, in the order they were added.
    static void Notify();
    // Forgets every listener (tests).
    static void Reset();
};

}  // namespace Engine
