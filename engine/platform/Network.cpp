#include "engine/platform/Network.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<bool> g_forcedOffline{false};
// -1: no override, 0: unreachable, 1: reachable. Atomic, as worker threads ask too.
std::atomic<int> g_override{-1};
}  // namespace

bool Network::IsReachable() {
    if (g_forcedOffline.load()) return false;
    int o = g_override.load();
    return o < 0 || o == 1;
}

void Network::SetForcedOffline(bool offline) { g_forcedOffline.store(offline); }

void Network::SetReachableOverride(std::optional<bool> reachable) {
    g_override.store(reachable ? (*reachable ? 1 : 0) : -1);
}

}  // namespace engine
