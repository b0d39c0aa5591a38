// The install beacon over real HTTP: sent at factory-screen starts until one is delivered,
// never again after.
#include "OnlineFixture.hpp"

namespace {

constexpr const char* BEACON = "/install/morunda_install.php";

class InstallBeaconTest : public OnlineTest {
protected:
    PortalProcess portal{{"--slow-ms", "500"}};
};

TEST_F(InstallBeaconTest, FirstStartSendsOneBeaconWithTheSystemsCode) {
    struct Case {
        const char* name;
        rt::DeviceInfo device;
        const char* os;
    };
    const Case cases[] = {
        {"Android", androidPhone(), "2"},
        {"iOS", iPhone(), "1"},
        {"Linux", rt::DeviceInfo{}, "2"},
    };
    for (const Case& c : cases) {
        freshSaveFolder();
        ASSERT_TRUE(portal.setFault("*", "none"));
        startGame(c.device, portal.host());
        passGate();
        settle();
        EXPECT_EQ(stored("install"), 1) << c.name;
        stopGame();
        auto beacons = portal.requestsTo(BEACON);
        ASSERT_EQ(beacons.size(), 1u) << c.name;
        EXPECT_EQ(beacons[0]["query"]["os"], c.os) << c.name;
        int ram = std::stoi(beacons[0]["query"]["ram"].get<std::string>());
        EXPECT_GE(ram, 1) << c.name;
        EXPECT_LE(ram, 99999) << c.name;
        portal.client().Get("/_portal/clear");
    }
}

TEST_F(InstallBeaconTest, NothingBeforeTheGateAndNothingOnOtherScreens) {
    startGame(androidPhone(), portal.host());
    runtime->runFrames(9);
    settle();
    EXPECT_TRUE(portal.requestsTo(BEACON).empty());
    // The shop's start sends nothing; the factory's first start does.
    ASSERT_TRUE(portal.setFault(BEACON, "500"));
    passGate();
    main->toShop();
    passGate();
    settle();
    EXPECT_EQ(portal.requestsTo(BEACON).size(), 1u);
}

TEST_F(InstallBeaconTest, UndeliveredBeaconGoesAgainAtTheNextFactoryStart) {
    // An error page is no delivery either: the beacon is sent again.
    for (const char* fault : {"500", "404"}) {
        freshSaveFolder();
        portal.client().Get("/_portal/clear");
        ASSERT_TRUE(portal.setFault(BEACON, fault, 1));
        startGame(androidPhone(), portal.host());
        passGate();
        settle();
        EXPECT_EQ(stored("install"), -1) << fault;
        revisitFactory();
        EXPECT_EQ(stored("install"), 1) << fault;
        EXPECT_EQ(portal.requestsTo(BEACON).size(), 2u) << fault;
        stopGame();
    }
}

TEST_F(InstallBeaconTest, PortalDownWritesNothingAndTheNextStartSendsAgain) {
    int port = freePort();
    ASSERT_GT(port, 0);
    startGame(androidPhone(), "127.0.0.1:" + std::to_string(port));
    passGate();
    settle();
    EXPECT_EQ(stored("install"), -1);
    EXPECT_EQ(logCount("MyDB:_install: not delivered"), 1);

    // The portal comes up on that port; the next factory-screen start delivers.
    PortalProcess late({}, port);
    ASSERT_EQ(late.port(), port);
    revisitFactory();
    EXPECT_EQ(stored("install"), 1);
    EXPECT_EQ(late.requestsTo(BEACON).size(), 1u);
}

TEST_F(InstallBeaconTest, OnceDeliveredNeverSentAgain) {
    startGame(androidPhone(), portal.host());
    passGate();
    settle();
    ASSERT_EQ(stored("install"), 1);
    revisitFactory();
    revisitFactory();
    // Later launches from the same save folder send nothing either.
    startGame(androidPhone(), portal.host());
    passGate();
    revisitFactory();
    stopGame();
    EXPECT_EQ(portal.requestsTo(BEACON).size(), 1u);
}

TEST_F(InstallBeaconTest, TwoBeaconsInFlightBothLandOnOneFlag) {
    ASSERT_TRUE(portal.setFault(BEACON, "slow", 1));
    startGame(androidPhone(), portal.host());
    passGate();
    // The player is back on the factory screen before the first answer comes.
    main->toShop();
    passGate();
    main->toGame();
    passGate();
    EXPECT_EQ(runtime->pendingRequests(), 2u);
    settle();
    EXPECT_EQ(stored("install"), 1);
    EXPECT_EQ(portal.requestsTo(BEACON).size(), 2u);
}

}  // namespace
