/*
 * Checks how SaveData moves an Economy in and out of a stored record: first run, loading, repair,
 * periodic saves, offline earnings and purchases. TestStore separates the live record from what
 * was flushed, and many tests turn on that difference. The arrays are shared between record and
 * Economy, so a changed element is in the record at once but reaches the disk only with a flush.
 * In a running game each frame calls frameEconomy first, which sets the clock and pays income, and
 * then culcCycle, which settles the time away.
 */
#include "app/SaveData.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestStore.hpp"
#include "app/SaveArray.hpp"

namespace {

using testing_store::list;
using testing_store::TestStore;

// Milliseconds, the unit of lastTime and nowTime.
constexpr double START = 1.7e12;
const rt::Value I0{int32_t{0}};
const rt::Value I1{int32_t{1}};

rt::ArrayRef ints(std::initializer_list<int32_t> values) {
    auto array = std::make_shared<rt::Array>();
    for (int32_t v : values) array->emplace_back(v);
    return array;
}

rt::ArrayRef rows(size_t n, const rt::ArrayRef& row) {
    auto grid = std::make_shared<rt::Array>();
    // Each floor needs its own copy of the row. With one shared row, setting an item on one floor
    // would set it on all of them.
    for (size_t i = 0; i < n; ++i) grid->emplace_back(testing_store::deepCopy(rt::Value(row)));
    return grid;
}

rt::ArrayRef filled(size_t n, int32_t value) {
    // Copying one Value n times suits plain integers; an array Value would be shared by all the
    // slots, which is why rows copies deeply.
    return std::make_shared<rt::Array>(n, rt::Value(value));
}

// Fixture with one store, one Economy and a SaveData bound to both. The SaveData is declared last
// because it is built from the record, the Economy and the log, which must exist before it. A test
// that replaces the store has to create a new SaveData too, since the old one was given the
// previous store's record.
class SaveDataTest : public testing::Test {
protected:
    // A record as a saving game of this version leaves it.
    void writeSavedGame() {
        // With initFlg at 1, load treats the record as an existing game and does not write
        // defaults over it.
        so().set("initFlg", I1);
        so().set("floorOpenFlgArray", rt::Value(filled(13, 1)));
        so().set("souchiNumArray", rt::Value(filled(13, 2)));
        so().set("floorItemBuyFlgArray", rt::Value(rows(13, ints({1, 0, 0}))));
        so().set("floorItemCheckFlgArray", rt::Value(rows(13, ints({2, 1, 0}))));
        so().set("mainItemBuyFlgArray", rt::Value(ints({1, 1, 0, 0})));
        so().set("mainItemCheckFlgArray", rt::Value(ints({2, 2, 1, 0})));
    }

    void startRunning() {
        // Both flags matter: gameStartFlg lets frames earn, and culcFlg at 3 marks the offline
        // cycle as done, without which frames do not save.
        e.gameStartFlg = 1;
        e.culcFlg = 3;
        e.culcAllMps();
    }

    rt::Record& so() { return store->open("morunda"); }
    const rt::ArrayRef& recordArray(std::string_view key) { return so().get(key)->array(); }

    // A new launch from what had been flushed.
    void relaunch() {
        // Unflushed changes are lost here, as in a killed process. The Economy is reset in place,
        // and the SaveData is rebuilt for the new store's record before loading an hour after
        // START.
        store = store->relaunch("morunda");
        e = Economy();
        save = std::make_unique<SaveData>(so(), e, log);
        save->load(START + 3600000);
        e.culcAllMps();
    }

    std::unique_ptr<TestStore> store = std::make_unique<TestStore>();
    Economy e;
    rt::Log log{rt::LogLevel::Off};
    std::unique_ptr<SaveData> save = std::make_unique<SaveData>(so(), e, log);
};

// A first run flushes exactly once. The fever time is put 2400000 ms back and 60000 forward again,
// so the first fever falls due after one minute. The keys in the loop get no default and stay
// absent until a later save.
TEST_F(SaveDataTest, FirstRunWritesTheDefaultsAndSharesTheArrays) {
    save->load(START);
    EXPECT_EQ(store->flushes, 1);
    const auto& disk = store->flushed;
    EXPECT_EQ(disk.at("initFlg").number(), 1);
    EXPECT_EQ(disk.at("money").number(), 0);
    EXPECT_EQ(disk.at("tapCount").number(), 0);
    EXPECT_EQ(disk.at("feverInfoFlg").number(), 0);
    EXPECT_EQ(disk.at("lastFeverTime").number(), START - 2400000 + 60000);
    EXPECT_EQ(e.lastFeverTime, START - 2340000);
    for (std::string_view key : {"totalMakeMoney", "moneyMax", "tapMakeMoney", "lastTime"})
        EXPECT_EQ(disk.count(key), 0u) << key;

    // This compares the references, not the contents: record and Economy must hold the same array
    // object, or later changes to elements would miss the record.
    EXPECT_EQ(recordArray("souchiNumArray"), e.souchiNumArray);
    EXPECT_EQ(recordArray("floorItemCheckFlgArray"), e.floorItemCheckFlgArray);
    EXPECT_EQ(e.souchiNumArray->size(), 13u);
    EXPECT_EQ(e.floorItemBuyFlgArray->size(), 13u);
    EXPECT_EQ(SaveArray::get(e.floorItemBuyFlgArray, 12, 2), 0);
    EXPECT_EQ(e.mainItemBuyFlgArray->size(), 4u);
    EXPECT_TRUE(log.lines().empty());
}

// Values below 1 load as 0, so 0.5 grains are dropped. Integer fields are converted before the
// test: 1.9 truncates to 1 and is kept, 0.9 becomes 0, and 3e9 wraps to -1294967296 and is
// refused.
TEST_F(SaveDataTest, ScalarsLoadOnlyWhenPresentAndAtLeastOne) {
    struct Case {
        std::string key;
        rt::Value stored;
        std::function<double(const Economy&)> field;
        double loaded;
    };
    auto money = [](const Economy& x) { return x.money; };
    auto taps = [](const Economy& x) { return double(x.tapCount); };
    auto lastTime = [](const Economy& x) { return x.lastTime; };
    auto tuto = [](const Economy& x) { return double(x.tutoFlg); };
    auto fevers = [](const Economy& x) { return double(x.feverTimeNum); };
    const Case cases[] = {
        {"money", rt::Value(0.5), money, 0},
        {"money", rt::Value(1.0), money, 1},
        {"money", rt::Value(12345.625), money, 12345.625},
        {"money", rt::Value(-20.0), money, 0},
        {"money", rt::Value(int32_t{7}), money, 7},
        {"tapCount", rt::Value(int32_t{0}), taps, 0},
        {"tapCount", rt::Value(1.9), taps, 1},
        {"tapCount", rt::Value(0.9), taps, 0},
        {"tapCount", rt::Value(3e9), taps, 0},
        {"tapCount", rt::Value(int32_t{123456}), taps, 123456},
        {"lastTime", rt::Value(START), lastTime, START},
        {"tutoFlg", rt::Value(int32_t{7}), tuto, 7},
        {"feverTimeNum", rt::Value(int32_t{3}), fevers, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        store = std::make_unique<TestStore>();
        writeSavedGame();
        so().set(c.key, c.stored);
        e = Economy();
        // A temporary SaveData is enough, because the loaded values live in the Economy. The
        // fixture's own one still belongs to the earlier store.
        SaveData(so(), e, log).load(START);
        EXPECT_EQ(c.field(e), c.loaded);
    }
    // Values refused for being too small are not damage, so nothing is logged.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SaveDataTest, ASavedGameLoadsWithoutWritingAndWorksOnTheRecordsArrays) {
    writeSavedGame();
    so().set("money", rt::Value(5000.5));
    so().set("gameStartFlg", I1);
    rt::ArrayRef storedCounts = recordArray("souchiNumArray");
    save->load(START);
    EXPECT_EQ(store->flushes, 0);
    EXPECT_EQ(e.money, 5000.5);
    EXPECT_EQ(e.gameStartFlg, 1);
    // Loading must adopt the stored array itself; a copy with equal elements would fail here.
    EXPECT_EQ(e.souchiNumArray, storedCounts);
    EXPECT_EQ(e.tapYield(), 400);

    // A change to an element is in the record and goes out with the next flush.
    SaveArray::set(e.souchiNumArray, 4, 9);
    // This call concerns an unrelated flag, but a flush writes the whole record, so the changed
    // count goes along.
    save->saveFeverInfoFlg();
    EXPECT_EQ(SaveArray::get(store->flushed.at("souchiNumArray").array(), 4), 9);
}

// Ten stored floors gain three zeroed ones, and fifteen lose the last two. The resized arrays
// replace the stored ones in the record, but load does not flush them; the disk changes with the
// next saveData.
TEST_F(SaveDataTest, ShorterAndLongerFloorArraysAreMigratedToThirteenAndWrittenLater) {
    for (size_t stored : {10u, 15u}) {
        SCOPED_TRACE(stored);
        store = std::make_unique<TestStore>();
        writeSavedGame();
        so().set("floorOpenFlgArray", rt::Value(filled(stored, 1)));
        so().set("souchiNumArray", rt::Value(filled(stored, 5)));
        so().set("floorItemBuyFlgArray", rt::Value(rows(stored, ints({1, 1, 0}))));
        so().set("floorItemCheckFlgArray", rt::Value(rows(stored, ints({2, 2, 1}))));
        e = Economy();
        SaveData data(so(), e, log);
        data.load(START);

        for (const rt::ArrayRef* array : {&e.floorOpenFlgArray, &e.souchiNumArray,
                                          &e.floorItemBuyFlgArray, &e.floorItemCheckFlgArray})
            EXPECT_EQ((*array)->size(), 13u);
        for (int f = 0; f < 13; ++f) {
            bool kept = static_cast<size_t>(f) < stored;
            EXPECT_EQ(SaveArray::get(e.souchiNumArray, f), kept ? 5 : 0) << f;
            EXPECT_EQ(SaveArray::get(e.floorOpenFlgArray, f), kept ? 1 : 0) << f;
            EXPECT_EQ(SaveArray::get(e.floorItemBuyFlgArray, f, 1), kept ? 1 : 0) << f;
            EXPECT_EQ(SaveArray::get(e.floorItemCheckFlgArray, f, 2), kept ? 1 : 0) << f;
        }
        EXPECT_EQ(recordArray("souchiNumArray"), e.souchiNumArray);
        EXPECT_EQ(store->flushes, 0);
        data.saveData();
        EXPECT_EQ(store->flushed.at("floorItemBuyFlgArray").array()->size(), 13u);
        e.culcAllMps();
        // Floor 10 makes 20000000 per device, times 5 devices, times 2 * 20 for the two bought
        // items. From a record of ten floors it is newly added, has no devices and makes 0.
        EXPECT_DOUBLE_EQ(e.floorMpsArray[10], stored > 10 ? 20000000.0 * 5 * 40 : 0);
    }
    // A different number of floors is treated as migration, not as damage.
    EXPECT_FALSE(log.contains("damaged"));
}

// Each case spoils one key of an otherwise good record, so exactly one log line naming that key is
// expected. Repair is as local as possible: intact neighbours keep their values, and only what
// cannot be read becomes 0.
TEST_F(SaveDataTest, DamagedValuesLoadAsMissingWithOneLogLine) {
    struct Case {
        std::string name;
        std::function<void(rt::Record&)> damage;
        std::string key;
        std::function<void(const Economy&)> check;
    };
    const Case cases[] = {
        {"none money", [](rt::Record& r) { r.set("money", rt::Value()); }, "money",
         [](const Economy& x) { EXPECT_EQ(x.money, 0); }},
        {"array for a number", [](rt::Record& r) { r.set("tapCount", rt::Value(ints({5}))); },
         "tapCount", [](const Economy& x) { EXPECT_EQ(x.tapCount, 0); }},
        {"number for an array", [](rt::Record& r) { r.set("souchiNumArray", I1); },
         "souchiNumArray",
         [](const Economy& x) {
             EXPECT_EQ(x.souchiNumArray->size(), 13u);
             EXPECT_EQ(SaveArray::get(x.souchiNumArray, 0), 0);
         }},
        {"ragged row",
         [](rt::Record& r) { (*r.get("floorItemBuyFlgArray")->array())[4] = ints({1}); },
         "floorItemBuyFlgArray",
         [](const Economy& x) {
             EXPECT_EQ((*x.floorItemBuyFlgArray)[4].array()->size(), 3u);
             EXPECT_EQ(SaveArray::get(x.floorItemBuyFlgArray, 4, 0), 1);
             EXPECT_EQ(SaveArray::get(x.floorItemBuyFlgArray, 3, 0), 1);
         }},
        {"row not an array",
         [](rt::Record& r) { (*r.get("floorItemCheckFlgArray")->array())[0] = I1; },
         "floorItemCheckFlgArray",
         [](const Economy& x) {
             EXPECT_EQ(SaveArray::get(x.floorItemCheckFlgArray, 0, 0), 0);
             EXPECT_EQ(SaveArray::get(x.floorItemCheckFlgArray, 1, 0), 2);
         }},
        // A stored real is no damage: counts truncate toward zero.
        {"none and fraction elements",
         [](rt::Record& r) {
             auto& counts = *r.get("souchiNumArray")->array();
             // Only this element causes the log line. It loads as 0, whereas 50.5 and 7.999
             // quietly become 50 and 7.
             counts[2] = rt::Value();
             counts[3] = rt::Value(50.5);
             counts[5] = rt::Value(7.999);
         },
         "souchiNumArray",
         [](const Economy& x) {
             EXPECT_EQ(SaveArray::get(x.souchiNumArray, 2), 0);
             EXPECT_EQ(SaveArray::get(x.souchiNumArray, 3), 50);
             EXPECT_EQ(SaveArray::get(x.souchiNumArray, 4), 2);
             EXPECT_EQ(SaveArray::get(x.souchiNumArray, 5), 7);
         }},
        {"short main item array",
         [](rt::Record& r) {
             // The missing fourth flag is added as 0, so the third item stays the highest and the
             // yield is 10000.
             r.set("mainItemBuyFlgArray", rt::Value(ints({1, 1, 1})));
         },
         "mainItemBuyFlgArray",
         [](const Economy& x) {
             EXPECT_EQ(x.mainItemBuyFlgArray->size(), 4u);
             EXPECT_EQ(x.tapYield(), 10000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store = std::make_unique<TestStore>();
        writeSavedGame();
        // The damage has to be done before load, which is where values are checked and repaired.
        c.damage(so());
        e = Economy();
        rt::Log caseLog{rt::LogLevel::Off};
        SaveData(so(), e, caseLog).load(START);
        c.check(e);
        auto lines = caseLog.lines();
        // ASSERT rather than EXPECT, because the next check reads the first line and needs it to
        // exist.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.key), std::string::npos) << lines[0];
        // The repaired array is in the record, shared with the game.
        for (auto [key, array] : {std::pair{"souchiNumArray", &e.souchiNumArray},
                                  {"floorItemBuyFlgArray", &e.floorItemBuyFlgArray},
                                  {"floorItemCheckFlgArray", &e.floorItemCheckFlgArray},
                                  {"mainItemBuyFlgArray", &e.mainItemBuyFlgArray}})
            EXPECT_EQ(recordArray(key), *array) << key;
    }
}

// Because initFlg is set, a missing array does not turn this into a first run. It is created as
// zeros and put into the record for sharing.
TEST_F(SaveDataTest, ASavedGameMissingAnArrayTreatsItAsZeros) {
    writeSavedGame();
    so().erase("floorOpenFlgArray");
    save->load(START);
    EXPECT_EQ(e.floorOpenFlgArray->size(), 13u);
    EXPECT_EQ(SaveArray::get(e.floorOpenFlgArray, 0), 0);
    EXPECT_EQ(recordArray("floorOpenFlgArray"), e.floorOpenFlgArray);
}

// Integer division gives the expected number of saves: frame 24 expects 0, frame 25 expects 1 and
// frame 75 expects 3. The last frame is itself a saving one, so disk and memory agree exactly
// afterwards.
TEST_F(SaveDataTest, ThePeriodicSaveComesEveryTwentyFiveFramesOnceTheCycleIsDone) {
    save->load(START);
    startRunning();
    int base = store->flushes;
    double wall = START;
    for (int frame = 1; frame <= 75; ++frame) {
        wall += 1000.0 / 24;
        save->frameEconomy(wall);
        EXPECT_EQ(store->flushes - base, frame / 25) << frame;
    }
    EXPECT_EQ(store->flushed.at("lastTime").number(), e.nowTime);
    // Adding the frame income 75 times collects rounding errors, hence the small tolerance.
    EXPECT_NEAR(e.money, 75 * 0.6 / 24, 1e-12);
    EXPECT_EQ(store->flushed.at("money").number(), e.money);
}

// Before the game has started, a frame neither pays nor moves the clock. With culcFlg at 1 it does
// both, but even 60 frames, well past the period of 25, cause no save.
TEST_F(SaveDataTest, FramesEarnOnlyOnceStartedAndSaveOnlyAfterTheCycle) {
    save->load(START);
    e.culcAllMps();
    save->frameEconomy(START + 1000);
    EXPECT_EQ(e.money, 0);
    EXPECT_EQ(e.nowTime, 0);

    e.gameStartFlg = 1;
    e.culcFlg = 1;
    int base = store->flushes;
    for (int frame = 0; frame < 60; ++frame) save->frameEconomy(START + frame);
    EXPECT_EQ(store->flushes, base);
    EXPECT_EQ(e.nowTime, START + 59);
    EXPECT_NEAR(e.money, 60 * 0.025, 1e-12);
}

// A new game has no time away to settle, so culcFlg goes straight to 3. That totalMakeMoney is now
// on disk, where the first run leaves it out, shows that the game data was saved as well as the
// flag.
TEST_F(SaveDataTest, StartGameSavesAndSkipsTheOfflineCycle) {
    save->load(START);
    save->startGame();
    EXPECT_EQ(e.gameStartFlg, 1);
    EXPECT_EQ(e.culcFlg, 3);
    EXPECT_EQ(store->flushed.at("gameStartFlg").number(), 1);
    EXPECT_EQ(store->flushed.count("totalMakeMoney"), 1u);
}

TEST_F(SaveDataTest, OfflineEarningsAreAddedAndMoveTheReferenceTime) {
    save->load(START);
    startRunning();
    // Set after startRunning, which computes mps and would overwrite it. Ten minutes at 100 per
    // second, halved, give 30000.
    e.mps = 100;
    e.lastTime = START;
    e.nowTime = START + 10 * 60000;
    save->culcTimeMoney();
    EXPECT_EQ(e.money, 30000);
    // Moving lastTime up to nowTime keeps the same absence from being paid twice.
    EXPECT_EQ(e.lastTime, e.nowTime);
    EXPECT_EQ(store->flushed.at("money").number(), 30000);
    EXPECT_EQ(store->flushed.at("lastTime").number(), START + 600000);
}

// The cycle runs from culcFlg 1 through an overlay step and a calculating step to 3.
TEST_F(SaveDataTest, ResumingShowsTheOverlayForOneFrameThenAddsTheEarnings) {
    save->load(START);
    startRunning();
    e.nowTime = START;
    // Saving with the clock at START makes START the time from which the absence is measured.
    save->saveData();
    e.culcFlg = 1;
    // Ten seconds away: the overlay frame earns its income, the next adds the time away.
    save->frameEconomy(START + 10000);
    EXPECT_EQ(save->culcCycle(), SaveData::CulcStep::ShowOverlay);
    double beforeEarnings = e.money;
    save->frameEconomy(START + 10042);
    EXPECT_EQ(save->culcCycle(), SaveData::CulcStep::Calculated);
    // The second frame pays its own 0.6 / 24 = 0.025 plus 10.042 seconds at half of 0.6, about
    // 3.013. The time away reaches up to this frame, not to the one that showed the overlay.
    EXPECT_DOUBLE_EQ(e.money - beforeEarnings, 0.6 / 24 + 0.6 * 10.042 / 2);
    EXPECT_EQ(e.lastTime, START + 10042);
    EXPECT_EQ(save->culcCycle(), SaveData::CulcStep::Done);
    EXPECT_EQ(e.culcFlg, 3);
}

// The fever time and the fever count each flush at once. Fever earnings are only put into the
// record and wait for a later flush, which keeps frequent additions from writing each time. The
// total adds up to 500, while the maximum is the largest single amount, 300.
TEST_F(SaveDataTest, FeverRecordsAreWrittenWithTheirFlushRules) {
    save->load(START);
    e.nowTime = START + 5000;
    int base = store->flushes;
    save->saveLastFeverTime();
    save->addFeverTimeNum();
    EXPECT_EQ(store->flushes, base + 2);
    EXPECT_EQ(store->flushed.at("lastFeverTime").number(), START + 5000);
    EXPECT_EQ(store->flushed.at("feverTimeNum").number(), 1);

    save->addfeverTotalMoney(300);
    save->addfeverTotalMoney(200);
    EXPECT_EQ(store->flushes, base + 2);
    EXPECT_EQ(e.feverTotalMoney, 500);
    EXPECT_EQ(e.feverMoneyMax, 300);
    EXPECT_EQ(so().get("feverTotalMoney")->number(), 500);
    EXPECT_EQ(store->flushed.count("feverTotalMoney"), 0u);
}

// From 40 grains the first device costs 15 and leaves 25, the second costs 17.25 and leaves 7.75,
// and the third at 19.8375 is refused. The first purchase on a floor also opens it, hence Opened
// and then Added. Floor 13 is out of range and refused.
TEST_F(SaveDataTest, DevicePurchaseOpensTheFloorPaysAndSaves) {
    save->load(START);
    startRunning();
    e.money = 40;
    EXPECT_EQ(save->buySouchi(0), SaveData::SouchiBuy::Opened);
    EXPECT_EQ(SaveArray::get(e.floorOpenFlgArray, 0), 1);
    EXPECT_EQ(SaveArray::get(e.souchiNumArray, 0), 1);
    // The purchase recomputes production itself: base 0.6 plus one device at 0.1.
    EXPECT_DOUBLE_EQ(e.mps, 0.7);
    EXPECT_EQ(e.money, 25);
    EXPECT_EQ(store->flushed.at("money").number(), 25);
    EXPECT_EQ(SaveArray::get(store->flushed.at("floorOpenFlgArray").array(), 0), 1);

    EXPECT_EQ(save->buySouchi(0), SaveData::SouchiBuy::Added);
    EXPECT_EQ(e.money, 25 - GamePro::getSouchiPrice(0, 1));
    EXPECT_EQ(save->buySouchi(0), SaveData::SouchiBuy::Refused);
    EXPECT_EQ(save->buySouchi(13), SaveData::SouchiBuy::Refused);
    EXPECT_EQ(SaveArray::get(e.souchiNumArray, 0), 2);
}

// Item flags reach the disk at the purchase, but the reduced balance does not. The items cost
// 15000 and 5000 and leave 0 in memory, yet the relaunch finds the 20000 of the last saveData
// along with both items. Saving the balance with each item would change this result.
TEST_F(SaveDataTest, AnItemBoughtBeforeAKillStaysBoughtWithTheLastSavedGrains) {
    save->load(START);
    startRunning();
    e.money = 20000;
    save->saveData();
    ASSERT_TRUE(save->buyFloorItem(0, 1));
    ASSERT_TRUE(save->buyMainItem(0));
    // A second purchase of the same item is refused, and with the balance at 0 so is the next
    // floor item.
    EXPECT_FALSE(save->buyMainItem(0));
    EXPECT_FALSE(save->buyFloorItem(0, 2));
    EXPECT_EQ(e.money, 20000 - 15000 - 5000);

    relaunch();
    EXPECT_EQ(SaveArray::get(e.floorItemBuyFlgArray, 0, 1), 1);
    EXPECT_EQ(SaveArray::get(e.mainItemBuyFlgArray, 0), 1);
    EXPECT_EQ(e.money, 20000);
    EXPECT_EQ(e.tapYield(), 20);
}

// Three rules differ in what they make of absent or odd values. flagExactlyOne accepts only 1, so
// 2 reads as 0. intAtLeastZero keeps a stored 0 but falls back to its default of 1 for -1 or a
// missing key. intOrZero gives 0 when nothing is stored.
TEST(SaveRules, TheOtherKeysReadByTheirOwnRules) {
    TestStore store;
    rt::Record& so = store.open("morunda");
    SaveRules rules(so);
    struct Case {
        std::string_view rule;
        std::optional<rt::Value> stored;
        int32_t read;
    };
    const Case cases[] = {
        {"sound", rt::Value(int32_t{1}), 1}, {"sound", rt::Value(1.0), 1},
        {"sound", rt::Value(int32_t{2}), 0}, {"sound", std::nullopt, 0},
        {"news", rt::Value(int32_t{0}), 0},  {"news", std::nullopt, 1},
        {"news", rt::Value(int32_t{-1}), 1}, {"zero", std::nullopt, 0},
        {"zero", rt::Value(int32_t{1}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rule << " " << c.read);
        // The cases share one record, so the previous value must go first, or the missing-key
        // cases would read it.
        so.erase("k");
        if (c.stored) so.set("k", *c.stored);
        int32_t read = c.rule == "sound"  ? rules.flagExactlyOne("k")
                       : c.rule == "news" ? rules.intAtLeastZero("k", 1)
                                          : rules.intOrZero("k");
        EXPECT_EQ(read, c.read);
    }
    // Values replaced by a default are ordinary here and are not reported as damage.
    EXPECT_TRUE(rules.damaged().empty());
}

}  // namespace
