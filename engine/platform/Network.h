#pragma once
// Whether the network may be used.
//
// Reachability is a setting of the process, not a probe: an interface being up says nothing about
// reaching a server (and containers and VPNs fool such checks both ways), while a wrong "offline"
// would hide online features for no reason. So the network counts as reachable unless --offline
// forced it off or a test or script says otherwise; a request that then fails reports its own
// error.
#include <optional>

namespace engine {

class Network {
public:
    /// False when forced offline; otherwise the override if one is set; otherwise true.
    static bool IsReachable();
    /// --offline: nothing goes on the network, whatever an override says.
    static void SetForcedOffline(bool offline);
    /// Lets tests and scripts play a lost or returning connection; std::nullopt clears it.
    static void SetReachableOverride(std::optional<bool> reachable);
};

}  // namespace engine
