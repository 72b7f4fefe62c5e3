#pragma once
// Whether the device has a network connection: some interface other than loopback that is up,
// running and has an IPv4 or IPv6 address (getifaddrs). Which kind of network it is cannot be told
// on a desktop; any connection reads as a local-area one.

#include <optional>
#include <vector>

namespace Engine {

class Network {
public:
    enum class Reachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

    struct Interface {
        unsigned flags = 0;  // IFF_* flags
        int family = 0;      // AF_* of its address; 0 when it has none
    };

    static Reachability GetReachability();
    // The rule, on a given list of interfaces.
    static Reachability FromInterfaces(const std::vector<Interface>& interfaces);
    // Pins the answer (tests, and trying the offline paths by hand); none asks the system again.
    static void SetOverride(std::optional<Reachability> reachability);
};

}  // namespace Engine
