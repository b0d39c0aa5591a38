/*
 * Checks the table of factory headlines and its two lookups, one by floor and number and one by
 * random draw. The first tests fix the table's size, wording and order, and the lookup tests rely
 * on that layout: eight headlines in a row for each of 13 floors. Text is decoded to code points
 * before it is measured, because a Japanese character takes several bytes. The random tests build
 * their generator from a fixed number, so a run can be repeated.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/MyUtil.hpp"
#include "factory/MsgPro.hpp"
#include "runtime/gfx/Utf8.hpp"

namespace {

class NoBrowser : public rt::Browser {
public:
    bool open(std::string_view) override { return false; }
};

std::vector<char32_t> codePoints(std::string_view text) {
    std::vector<char32_t> out;
    // The loop has no step of its own: decodeUtf8 moves pos past the character it reads.
    for (size_t pos = 0; pos < text.size();) out.push_back(rt::decodeUtf8(text, pos));
    return out;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Words that show a breaking-news joke is about its floor's flavour.
const std::array<std::vector<std::string_view>, MsgPro::FLOOR_NUM> FLAVOUR_WORDS = {{
    {"ミルク", "牛"},
    {"ビター", "カカオ", "苦"},
    {"いちご"},
    {"抹茶", "茶"},
    {"ホワイト", "白"},
    {"あずき", "あん"},
    {"ミルクティー", "紅茶", "ティー"},
    {"レッドチリ", "辛", "唐辛子"},
    {"はちみつ", "ハチ", "ミツバチ"},
    {"ごま"},
    {"ミント"},
    {"いか", "スルメ"},
    {"カレー", "スパイス"},
}};

}  // namespace

TEST(MsgPro, EveryHeadlineIsOneLineOfEighteenToFortyNineCharactersWithOneEnding) {
    ASSERT_EQ(MsgPro::FLOOR_MSG_ARRAY.size(),
              static_cast<size_t>(MsgPro::FLOOR_MSG_NUM * MsgPro::FLOOR_NUM));
    ASSERT_EQ(MsgPro::FLOOR_MSG_ARRAY.size(), 104u);
    for (std::string_view text : MsgPro::FLOOR_MSG_ARRAY) {
        SCOPED_TRACE(std::string(text));
        std::vector<char32_t> chars = codePoints(text);
        EXPECT_GE(chars.size(), 18u);
        EXPECT_LE(chars.size(), 49u);
        for (char32_t c : chars) {
            EXPECT_NE(c, rt::UTF8_REPLACEMENT);
            EXPECT_NE(c, U'\n');
            EXPECT_NE(c, U'\r');
            // A half-width mark would slip past the ending rules below, which look for the
            // full-width one.
            EXPECT_NE(c, U'!');
        }
        // This one must stop the test: with fewer than two characters, size() - 2 would wrap round
        // to a huge index.
        ASSERT_GE(chars.size(), 2u);
        char32_t last = chars.back();
        EXPECT_TRUE(last == U'。' || last == U'！');
        // One exclamation mark at most, and never after a full stop.
        EXPECT_NE(chars[chars.size() - 2], U'！');
        EXPECT_NE(chars[chars.size() - 2], U'。');
    }
}

TEST(MsgPro, AllHeadlinesDiffer) {
    // Views compare by their characters, not by address, so two equal headlines would merge and
    // leave fewer than 104.
    std::set<std::string_view> seen(MsgPro::FLOOR_MSG_ARRAY.begin(), MsgPro::FLOOR_MSG_ARRAY.end());
    EXPECT_EQ(seen.size(), MsgPro::FLOOR_MSG_ARRAY.size());
}

TEST(MsgPro, EachFloorHasThreePlainHeadlinesThenFiveFlavourJokes) {
    for (int32_t floor = 0; floor < MsgPro::FLOOR_NUM; ++floor) {
        for (int32_t n = 0; n < MsgPro::FLOOR_MSG_NUM; ++n) {
            std::string_view text = MsgPro::getFloorNews(floor, n);
            SCOPED_TRACE(std::string(text));
            bool tagged = text.starts_with(MsgPro::SOKUHO_TAG);
            // Holds both ways: a plain headline with the tag fails just as a joke without it does.
            EXPECT_EQ(tagged, n >= MsgPro::PLAIN_MSG_NUM);
            // The tag leads the joke and appears nowhere else.
            std::string_view rest = tagged ? text.substr(MsgPro::SOKUHO_TAG.size()) : text;
            EXPECT_FALSE(contains(rest, "【"));
            EXPECT_FALSE(contains(rest, "速報"));
            if (!tagged) continue;
            bool flavoured = false;
            for (std::string_view word : FLAVOUR_WORDS[static_cast<size_t>(floor)])
                flavoured = flavoured || contains(rest, word);
            EXPECT_TRUE(flavoured) << "floor " << floor;
        }
    }
}

TEST(MsgPro, LookupGroupsTheTableByFloor) {
    for (int32_t floor = 0; floor < MsgPro::FLOOR_NUM; ++floor)
        for (int32_t n = 0; n < MsgPro::FLOOR_MSG_NUM; ++n)
            EXPECT_EQ(MsgPro::getFloorNews(floor, n),
                      MsgPro::FLOOR_MSG_ARRAY[static_cast<size_t>(floor * 8 + n)]);
    // Floor 0 with number 8 would land on index 8, the first headline of floor 1, so a check of
    // the final index alone would miss it. Floor 13 would land on 104, one past the end.
    const std::pair<int32_t, int32_t> outside[] = {{-1, 0}, {13, 0}, {0, -1}, {0, 8}, {99, 99}};
    for (auto [floor, n] : outside) EXPECT_TRUE(MsgPro::getFloorNews(floor, n).empty());
}

TEST(MsgPro, RandomHeadlineComesFromTheFloorAndCoversAllEight) {
    NoBrowser browser;
    MyUtil util(browser, 7);
    for (int32_t floor : {0, 6, 12}) {
        std::array<int, MsgPro::FLOOR_MSG_NUM> hits{};
        const int draws = 4000;
        for (int i = 0; i < draws; ++i) {
            std::string_view text = MsgPro::getFloorNewsRandom(floor, util);
            int found = -1;
            for (int32_t n = 0; n < MsgPro::FLOOR_MSG_NUM; ++n)
                if (MsgPro::getFloorNews(floor, n) == text) found = n;
            // Stops before -1 is cast to an index, and means the text belongs to another floor or
            // to none.
            ASSERT_GE(found, 0) << "floor " << floor << " gave " << text;
            ++hits[static_cast<size_t>(found)];
        }
        // Uniform: 500 each on average; a biased draw (say, never the last) shows far outside.
        for (int h : hits) {
            // With 4000 draws the standard deviation is about 21, so a margin of 120 is nearly six
            // of them.
            EXPECT_GT(h, 380);
            EXPECT_LT(h, 620);
        }
    }
}

TEST(MsgPro, FloorOutsideTheFactoryGivesNoHeadlineAndDrawsNothing) {
    NoBrowser browser;
    MyUtil util(browser, 11);
    // Built like util but kept away from the lookup, so its first draw is what util must still
    // give.
    MyUtil twin(browser, 11);
    for (int32_t floor : {-1, 13, -2147483647 - 1, 2147483647})
        EXPECT_TRUE(MsgPro::getFloorNewsRandom(floor, util).empty());
    // The game's one generator is left as it was, so a recorded run repeats.
    EXPECT_EQ(util.xGetRandom(0, 1000000), twin.xGetRandom(0, 1000000));
}
