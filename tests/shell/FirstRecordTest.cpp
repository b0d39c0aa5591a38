// A new game's record reaches the disk whole: a kill after any flush of the start-up leaves a
// record the next start loads as a game.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Main.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"
#include "runtime/store/MemoryStore.hpp"

namespace {

// Keeps the keys of every flush of the game's record, as the disk would see them.
class WatchedStore : public rt::MemoryStore {
public:
    std::vector<std::vector<std::string>> flushes;

protected:
    void flushRecord(const rt::Record& record) override {
        std::vector<std::string> keys;
        for (const auto& entry : record.entries()) keys.push_back(entry.first);
        flushes.push_back(std::move(keys));
        MemoryStore::flushRecord(record);
    }
};

class FirstRecord : public ::testing::Test {
protected:
    FirstRecord() {
        rt::RuntimeOptions options;
        options.logLevel = rt::LogLevel::Off;
        options.device = {640, 1136, "iOS", "iOS", "ja"};
        options.deviceGiven = true;
        runtime = std::make_unique<rt::OffscreenRuntime>(options);
    }

    std::shared_ptr<Main> startOn(rt::Store& store) {
        const rt::Platform& p = runtime->platform();
        platform = std::make_unique<rt::Platform>(rt::Platform{
            p.log, p.clock, p.ticker, p.stage, p.images, p.design, store, p.audio, p.http,
            p.browser, p.schemes, p.device, p.lifecycle, p.notifications, p.appDescriptor, p.web});
        return std::make_shared<Main>(*platform, AppConfig{"portal.test", "push.test", 7});
    }

    std::unique_ptr<rt::OffscreenRuntime> runtime;
    std::unique_ptr<rt::Platform> platform;
};

bool holds(const std::vector<std::string>& keys, const std::string& key) {
    for (const auto& k : keys)
        if (k == key) return true;
    return false;
}

TEST_F(FirstRecord, EveryFlushOfANewGameCarriesTheWholeFirstRecord) {
    WatchedStore store;
    {
        auto main = startOn(store);
        runtime->runFrames(30);
        main->_onDeactivateHandler();
    }
    ASSERT_FALSE(store.flushes.empty());
    for (size_t i = 0; i < store.flushes.size(); ++i) {
        SCOPED_TRACE(i);
        for (const char* key :
             {"initFlg", "money", "tapCount", "lastFeverTime", "feverInfoFlg", "soundNg",
              "floorOpenFlgArray", "souchiNumArray", "floorItemBuyFlgArray", "mainItemBuyFlgArray",
              "floorItemCheckFlgArray", "mainItemCheckFlgArray"})
            EXPECT_TRUE(holds(store.flushes[i], key)) << key;
    }

    // A kill after the first flush: the next start loads the game it wrote.
    auto relaunched = store.relaunched();
    rt::Record::Entries first = relaunched->open(std::string(Main::appName)).entries();
    ASSERT_EQ(first.count("initFlg"), 1u);
    EXPECT_EQ(first.at("initFlg").rawInt(), 1);
}

TEST_F(FirstRecord, ASavedGameStartsWithOneFlushAfterItsLoad) {
    WatchedStore store;
    rt::Record& so = store.open(std::string(Main::appName));
    so.set("initFlg", int32_t{1});
    so.set("money", 500.0);
    // An older save of ten floors is widened; the widened arrays go out with that flush.
    so.set("souchiNumArray", rt::Value::makeArray(10, rt::Value(int32_t{2})));
    auto main = startOn(store);
    ASSERT_EQ(store.flushes.size(), 1u);
    EXPECT_EQ(store.flushed(std::string(Main::appName)).at("souchiNumArray").array()->size(), 13u);
    EXPECT_EQ(main->economy.money, 500.0);
}

}  // namespace
