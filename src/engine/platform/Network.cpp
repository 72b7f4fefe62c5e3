/*
 * Judges reachability from the local network interfaces alone, without contacting any host.
 * GetReachability returns the override if one is set; otherwise it copies the system's list into
 * plain records and passes them to FromInterfaces, which therefore works on made-up lists too.
 */
#include "engine/platform/Network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace Engine {
namespace {

std::optional<Network::Reachability>& Override() {
    static std::optional<Network::Reachability> value;
    return value;
}

}  // namespace

Network::Reachability Network::FromInterfaces(const std::vector<Interface>& interfaces) {
    for (const Interface& i : interfaces) {
        // An interface must be both enabled and running: one that is up with its cable unplugged
        // typically lacks IFF_RUNNING and is skipped. Loopback never counts.
        const bool usable = (i.flags & IFF_UP) && (i.flags & IFF_RUNNING) && !(i.flags & IFF_LOOPBACK);
        if (usable && (i.family == AF_INET || i.family == AF_INET6)) return Reachability::ReachableViaLocalAreaNetwork;
    }
    return Reachability::NotReachable;
}

Network::Reachability Network::GetReachability() {
    if (Override()) return *Override();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        Log::Warning(std::string("Network: getifaddrs failed (") + std::strerror(errno) + "); counting as offline");
        return Reachability::NotReachable;
    }
    std::vector<Interface> interfaces;
    // An interface may have no address; its family then becomes 0, which matches neither IPv4 nor
    // IPv6. The records hold no pointers into the list, so it can be freed next.
    for (const ifaddrs* a = list; a; a = a->ifa_next)
        interfaces.push_back({a->ifa_flags, a->ifa_addr ? a->ifa_addr->sa_family : 0});
    freeifaddrs(list);
    return FromInterfaces(interfaces);
}

void Network::SetOverride(std::optional<Reachability> reachability) { Override() = reachability; }

}  // namespace Engine
