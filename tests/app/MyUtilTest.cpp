/*
 * Checks MyUtil's random draws and its opening of links. The tests give each util a fixed seed, so
 * a run's draws can be repeated, and a FakeBrowser that records the addresses it gets and throws
 * when fail is set. That shows both what was handed over and how a failure is handled.
 */
#include "common/MyUtil.hpp"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class FakeBrowser : public rt::Browser {
public:
    bool open(std::string_view url) override {
        // Recorded before the throw, so the address of a failing call still appears in opened.
        opened.emplace_back(url);
        if (fail) throw std::runtime_error("no browser");
        return true;
    }
    std::vector<std::string> opened;
    bool fail = false;
};

TEST(MyUtil, RandomIntegersCoverTheRangeWithBothEnds) {
    FakeBrowser browser;
    MyUtil util(browser, 1);
    struct Case {
        int32_t lowest, highest;
        std::set<int32_t> values;
    };
    // The reversed range 0..-1 must give 0 and nothing else.
    const Case cases[] = {
        {0, 3, {0, 1, 2, 3}},
        {5, 5, {5}},
        {0, -1, {0}},
        {-2, 1, {-2, -1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lowest << ".." << c.highest);
        std::set<int32_t> seen;
        // With at most four values to hit, 400 draws make a missed one practically impossible.
        for (int i = 0; i < 400; ++i) seen.insert(util.xGetRandom(c.lowest, c.highest));
        EXPECT_EQ(seen, c.values);
    }
}

TEST(MyUtil, TheFullIntRangeNeverOverflows) {
    FakeBrowser browser;
    MyUtil util(browser, 3);
    for (int i = 0; i < 1000; ++i) {
        // The lowest value is written as a subtraction because 2147483648 does not fit in a 32-bit
        // int.
        int32_t value = util.xGetRandom(-2147483647 - 1, 2147483647);
        EXPECT_GE(value, -2147483647 - 1);
        EXPECT_LE(value, 2147483647);
    }
}

TEST(MyUtil, TheSameSeedRepeatsTheSameDraws) {
    FakeBrowser browser;
    MyUtil a(browser, 42);
    MyUtil b(browser, 7);
    b.seed(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(a.xGetRandom(0, 1000000), b.xGetRandom(0, 1000000));
}

TEST(MyUtil, WebOpenHandsTheUrlOverAndSwallowsFailures) {
    FakeBrowser browser;
    MyUtil util(browser, 1);
    util.webOpen("http://example.test/api_v1/review.php");
    browser.fail = true;
    EXPECT_NO_THROW(util.webOpen("http://example.test/x"));
    EXPECT_EQ(browser.opened, (std::vector<std::string>{"http://example.test/api_v1/review.php",
                                                        "http://example.test/x"}));
}

}  // namespace
