// A floor item bought in the shop of the real program, driven over its automation pipe, and
// read back from the record on disk and after a restart.
#include <filesystem>
#include <memory>
#include <string>

#include "ProcessFixture.hpp"
#include "app/SaveArray.hpp"
#include "runtime/Log.hpp"
#include "runtime/store/FileStore.hpp"

namespace {

using Json = nlohmann::json;

class ShopProcess : public ProcessTest {
protected:
    ShopProcess() : ProcessTest("morunda-shop-") {}

    // A game past the tutorial with floor 0 open on its first device (which made floor item 0
    // due) and grains enough for that item.
    void writeSave() {
        rt::Log log(rt::LogLevel::Off);
        rt::FileStore store(dir.string(), log);
        rt::Record& so = store.open("morunda");
        so.set("initFlg", rt::Value(int32_t{1}));
        so.set("gameStartFlg", rt::Value(int32_t{1}));
        so.set("tutoFlg", rt::Value(int32_t{7}));
        so.set("money", rt::Value(1000.0));
        rt::ArrayRef open = SaveArray::zeros(13);
        rt::ArrayRef devices = SaveArray::zeros(13);
        rt::ArrayRef checks = SaveArray::zeroGrid(13, 3);
        SaveArray::set(open, 0, 1);
        SaveArray::set(devices, 0, 1);
        SaveArray::set(checks, 0, 0, 1);
        so.set("floorOpenFlgArray", rt::Value(open));
        so.set("souchiNumArray", rt::Value(devices));
        so.set("floorItemCheckFlgArray", rt::Value(checks));
        // flush hands the record over and waitIdle waits until it is written; without the wait the
        // program could start before its save exists.
        so.flush();
        store.waitIdle();
    }

    ProgramPipe& launch() { return ProcessTest::launch(30); }
};

TEST_F(ShopProcess, FloorItemBoughtInTheShopDoublesTheFloorOnTheBarAndOnDisk) {
    writeSave();
    ProgramPipe& p = launch();
    EXPECT_EQ(p.find("info_bar._in.mps_text")["text"], "0.7粒/秒");

    p.tap("menu_bar.shop_btn");
    p.frames(14);  // the gate and the offline-earnings frames
    ASSERT_EQ(p.send({{"cmd", "state"}})["screen"], "ShopScene");
    EXPECT_TRUE(p.shows("floorArray[0].item_icon0.new_mark"));
    EXPECT_FALSE(p.shows("floorArray[0].item_icon1.new_mark"));

    p.tap("floorArray[0].item_icon0");
    // itemPopStat is 1 while the item popup is open and returns to 0 after the purchase.
    EXPECT_EQ(p.scene()["itemPopStat"], 1);
    EXPECT_EQ(p.find("item_pop.price_text")["text"], "150粒");
    p.tap("item_pop.buy_btn");
    p.frames(1);
    EXPECT_EQ(p.scene()["itemPopStat"], 0);
    EXPECT_TRUE(p.shows("floorArray[0].item_icon0.zumi_mark"));

    p.tap("menu_bar.game_btn");
    p.frames(14);
    ASSERT_EQ(p.send({{"cmd", "state"}})["screen"], "GameScene");
    // The step from 0.7 to 0.8 fits a floor that gave 0.1 and now gives 0.2, with the other 0.6
    // unchanged.
    EXPECT_EQ(p.find("info_bar._in.mps_text")["text"], "0.8粒/秒");

    Json record = p.send({{"cmd", "record"}})["record"];
    EXPECT_EQ(record["floorItemBuyFlgArray"][0][0], 1);
    // Visiting the shop made the due flag 2, and buying the item left the device count below at 1.
    EXPECT_EQ(record["floorItemCheckFlgArray"][0][0], 2);
    EXPECT_EQ(record["souchiNumArray"][0], 1);

    p.exit();
    ProgramPipe& again = launch();
    EXPECT_DOUBLE_EQ(again.main()["mps"].get<double>(), 0.8);
    EXPECT_EQ(again.find("info_bar._in.mps_text")["text"], "0.8粒/秒");
    again.exit();
}

}  // namespace
