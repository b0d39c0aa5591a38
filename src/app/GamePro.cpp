/*
 * Holds the names, texts and prices of the game's content in constant tables and answers lookups
 * by index. Floor and item numbers are the row and column positions, the same ones that index the
 * rate, multiplier and unlock arrays of the class, so a row must keep its place in every table.
 * The getters test the index before they touch a table. The returned views point at string
 * literals and stay valid for the whole run.
 */
#include "app/GamePro.hpp"

#include <cmath>

namespace {

constexpr int FLOORS = GamePro::FLOOR_NUM_MAX;
constexpr int ITEMS = GamePro::FLOOR_ITEM_MAX;

using FloorRow = std::array<std::string_view, ITEMS>;

struct Floor {
    std::string_view name;
    std::string_view shortName;
};

// A table with too few rows still compiles and the rest is filled with empty names, so when
// FLOOR_NUM_MAX grows, each floor table needs its new row added by hand.
constexpr std::array<Floor, FLOORS> FLOOR_TABLE = {{
    {"ミルクチョコレート", "ミルク"},
    {"ビターチョコレート", "ビター"},
    {"ストロベリーチョコレート", "いちご"},
    {"抹茶チョコレート", "抹茶"},
    {"ホワイトチョコレート", "ホワイト"},
    {"あずきチョコレート", "あずき"},
    {"ロイヤルミルクティーチョコレート", "ミルクティ"},
    {"レッドチリチョコレート", "レッドチリ"},
    {"はちみつチョコレート", "はちみつ"},
    {"ごまチョコレート", "ごま"},
    {"ミントチョコレート", "ミント"},
    {"いかチョコレート", "いか"},
    {"カレーチョコレート", "カレー"},
}};

constexpr std::array<FloorRow, FLOORS> FLOOR_ITEM_NAME = {{
    {"手", "搾乳器", "全自動搾乳器"},
    {"カカオ（フォラステロ種）", "カカオ（クリオロ種）", "カカオ（トリニタリオ種）"},
    {"マグカップ", "プランター", "ビニールハウス"},
    {"石ころ", "石臼", "全自動製粉機"},
    {"シロクマ", "消しゴム", "白いＹシャツ"},
    {"圧力鍋", "炊飯器", "釜"},
    {"ティーカップ（100円均一）", "ティーカップ（イギリス製）", "ティーカップ（ドイツ製）"},
    {"ハバネロ", "ブート・ジョロキア", "トリニダード・モルガ・スコーピオン"},
    {"蜂の巣（小）", "蜂の巣（中）", "蜂の巣（大）"},
    {"薬研", "すり鉢", "自動ゴマすり機"},
    {"ハッカ", "ペパーミント", "バナナミント"},
    {"アオリイカ", "ホタルイカ", "ダイオウイカ"},
    {"カレー", "インドカレー", "キーマカレー"},
}};

constexpr std::array<FloorRow, FLOORS> FLOOR_ITEM_TEXT = {{
    {"まずは手しぼり。愛情たっぷり", "シュコシュコ搾れば、ミルクが倍！",
     "牛さんもびっくり。寝ていても搾れます"},
    {"いちばん見かける働き者のカカオ", "とっても希少。そっと扱ってね",
     "いいとこ取りのハイブリッド"},
    {"マグカップでいちごを育てる無茶", "ベランダ菜園くらいに大出世",
     "一年中いちご日和。中はぽかぽか"},
    {"石ころで茶葉をたたく。根気が大事", "ゴリゴリ回せば抹茶の香り",
     "ボタンひとつで粉雪みたいな抹茶に"},
    {"白いので手伝ってもらいました", "白さの秘密は消しカス…ではない",
     "白さで勝負。カレーうどんは厳禁"},
    {"シュンシュン鳴ったら、ふっくら", "ごはんと同じノリで炊いてます",
     "大釜でぐつぐつ。職人の本気"},
    {"百円でも紅茶はおいしい", "本場の気品が香るひととき", "職人の技で、落としても割れにくい"},
    {"ひとかじりで口から火が出る", "ハバネロの倍の辛さ。涙が止まらない",
     "世界最強クラス。さわるのも危険"},
    {"ミツバチ数匹の小さなおうち", "ブンブンにぎやか。はちみつとろり", "女王さまもご満悦の大豪邸"},
    {"時代劇でおなじみ。ゴリゴリ挽きます", "すればするほど香ばしくなる",
     "上司へのゴマすりもおまかせ"},
    {"スーッとする昔ながらの味", "鼻までスースー。目がさめる", "バナナの香りのミント。ふしぎ"},
    {"イカの王様と呼ばれる高級品", "夜になるとチョコが光ります", "深海から来た巨大な助っ人"},
    {"カレーの隠し味はチョコ。その逆", "本場のスパイスで本格派",
     "ひき肉たっぷり。ナンもほしくなる"},
}};

// Columns follow FLOOR_ITEM_MAGNI. The first item costs ten times the floor's first device (150
// against 15), except on floor 9, where both cost 44000000000. The values are doubles, like the
// grains they are compared with; 2500000000 on floor 3 would already overflow a signed 32-bit
// count.
constexpr std::array<std::array<double, ITEMS>, FLOORS> FLOOR_ITEM_PRICE = {{
    {150, 15000, 15000000},
    {1000, 100000, 100000000},
    {4000, 400000, 400000000},
    {25000, 2500000, 2500000000},
    {120000, 12000000, 12000000000},
    {550000, 55000000, 55000000000},
    {2500000, 250000000, 250000000000},
    {17777770, 1777777000, 800000000000},
    {1333333330, 133333333000, 4000000000000},
    {44000000000, 2500000000000, 10000000000000},
    {780000000000, 38000000000000, 100000000000000},
    {15600000000000, 312000000000000, 12480000000000000},
    {624000000000000, 12480000000000000, 499200000000000000},
}};

struct MainItem {
    std::string_view name;
    std::string_view text;
    double price;
};

// Rows follow MAIN_ITEM_MAGNI and MAIN_ITEM_UNLOCK_NUM: row 0 costs 5000, multiplies by 20 and has
// the unlock number 100.
constexpr std::array<MainItem, GamePro::MAIN_ITEM_MAX> MAIN_ITEM_TABLE = {{
    {"チョコディップフィンガー", "指先にチョコをつけて、やさしくタップ", 5000},
    {"チョコディップフィンガーS", "指先が軽くなって、連打がはかどる", 500000},
    {"チョコディップフィンガー・エクストリーム", "指が燃えるほどの情熱で、極限タップ！", 50000000},
    {"ゴールデンチョコディップフィンガー", "黄金に輝く指先。タップするたび伝説になる", 5000000000},
}};

bool isFloorAndItem(int floor, int item) {
    return GamePro::isFloor(floor) && GamePro::isFloorItem(item);
}

}  // namespace

std::string_view GamePro::getFloorName(int floor) {
    return isFloor(floor) ? FLOOR_TABLE[floor].name : std::string_view();
}

std::string_view GamePro::getFloorNameShort(int floor) {
    return isFloor(floor) ? FLOOR_TABLE[floor].shortName : std::string_view();
}

// With two devices owned on floor 0 the price goes 15, 17.25, 19.8375. Zero or a negative `owned`
// gives the base price, as the loop does not run. A floor out of range gives 0, which
// Economy::checkBuy accepts as affordable, so a buyer has to check the floor itself.
double GamePro::getSouchiPrice(int floor, int owned) {
    if (!isFloor(floor)) return 0;
    double price = souchiBasePriceArray[floor];
    // Stepwise, as the price has always been rounded. Past the largest double (near 5,000
    // devices) every further step stays infinite, so the loop stops there with the same
    // result instead of running once per device a crafted save claims.
    for (int i = 0; i < owned && std::isfinite(price); ++i) price *= SOUCHI_PRICE_RATE;
    return price;
}

// As with devices, 0 means there is no such item, not that it is free.
double GamePro::getFloorItemPrice(int floor, int item) {
    return isFloorAndItem(floor, item) ? FLOOR_ITEM_PRICE[floor][item] : 0;
}

std::string_view GamePro::getFloorItemName(int floor, int item) {
    return isFloorAndItem(floor, item) ? FLOOR_ITEM_NAME[floor][item] : std::string_view();
}

std::string_view GamePro::getFloorItemText(int floor, int item) {
    return isFloorAndItem(floor, item) ? FLOOR_ITEM_TEXT[floor][item] : std::string_view();
}

std::string_view GamePro::getMainItemName(int item) {
    return isMainItem(item) ? MAIN_ITEM_TABLE[item].name : std::string_view();
}

std::string_view GamePro::getMainItemText(int item) {
    return isMainItem(item) ? MAIN_ITEM_TABLE[item].text : std::string_view();
}

double GamePro::getMainItemPrice(int item) {
    return isMainItem(item) ? MAIN_ITEM_TABLE[item].price : 0;
}
