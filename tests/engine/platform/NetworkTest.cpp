/*
 * Sets the forced offline flag and the reachability override in combination and checks what
 * Network::IsReachable answers.
 */
#include <optional>

#include <gtest/gtest.h>

#include "engine/platform/Network.h"

using namespace engine;

namespace {

TEST(NetworkTest, OfflineFlagWinsOverTheOverride) {
    struct Case {
        bool forcedOffline;
        std::optional<bool> override;
        bool reachable;
    };
    // With no override the network counts as reachable unless forced offline; in the last row the
    // flag beats an override of true.
    const Case cases[] = {
        {false, std::nullopt, true}, {false, false, false}, {false, true, true},
        {true, std::nullopt, false}, {true, true, false},
    };
    for (const Case& c : cases) {
        Network::SetForcedOffline(c.forcedOffline);
        Network::SetReachableOverride(c.override);
        EXPECT_EQ(Network::IsReachable(), c.reachable)
            << "offline " << c.forcedOffline << ", override "
            << (c.override ? (*c.override ? "reachable" : "unreachable") : "none");
    }
    // Both settings outlive the test, so they are put back for whatever runs next.
    Network::SetForcedOffline(false);
    Network::SetReachableOverride(std::nullopt);
}

}  // namespace
