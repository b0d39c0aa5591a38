// The automation driver on the real network: the program with --network sends the beacon to
// the portal, `requests` still lists it, and `network` waits for the answer.
#include <gtest/gtest.h>

#include <filesystem>

#include "PortalProcess.hpp"
#include "ProgramPipe.hpp"

namespace {

// Starts the game as a child process beside a local portal and drives it with commands, then
// compares what the game lists with what the portal received. One test passes --network and waits
// for the answer; the other omits it, so the same request is listed but stays pending. Both look
// at the portal's log after the game has exited.
TEST(NetworkDriver, BeaconReachesThePortalAndIsListed) {
    PortalProcess portal;
    ASSERT_GT(portal.port(), 0);
    // The process id in the folder name keeps test processes running side by side out of each
    // other's saves.
    auto dir =
        std::filesystem::temp_directory_path() / ("network_driver_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        ProgramPipe game(dir.string(),
                         {"--network", "--domain", portal.host(), "--push-domain", portal.host()});
        ASSERT_TRUE(game.started());
        game.frames(10);
        auto requests = game.send({{"cmd", "requests"}});
        ASSERT_EQ(requests["urls"].size(), 1u) << requests.dump();
        std::string url = requests["urls"][0];
        EXPECT_EQ(url.rfind(portal.url("/install/morunda_install.php?ram="), 0), 0u) << url;
        auto waited = game.send({{"cmd", "network"}, {"timeout_ms", 10000}});
        EXPECT_EQ(waited["pending"], 0);
        EXPECT_EQ(game.send({{"cmd", "record"}})["record"]["install"], 1);
        // A wait of 70000 ms is refused with ok false, while the 10000 ms wait above is accepted.
        EXPECT_EQ(game.send({{"cmd", "network"}, {"timeout_ms", 70000}})["ok"], false);
        game.exit();
    }
    EXPECT_EQ(portal.requestsTo("/install/morunda_install.php").size(), 1u);
    std::filesystem::remove_all(dir);
}

TEST(NetworkDriver, WithoutTheFlagNothingLeavesTheMachine) {
    PortalProcess portal;
    auto dir = std::filesystem::temp_directory_path() /
               ("network_driver_off_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        ProgramPipe game(dir.string(), {"--domain", portal.host(), "--push-domain", portal.host()});
        game.frames(10);
        EXPECT_EQ(game.send({{"cmd", "requests"}})["urls"].size(), 1u);
        // Recorded requests are never answered.
        EXPECT_EQ(game.send({{"cmd", "network"}, {"timeout_ms", 0}})["pending"], 1);
        // The install key is written on the beacon's answer, so a request that is still pending
        // leaves it out of the record.
        EXPECT_FALSE(game.send({{"cmd", "record"}})["record"].contains("install"));
        game.exit();
    }
    EXPECT_TRUE(portal.requestsTo("/install/morunda_install.php").empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
