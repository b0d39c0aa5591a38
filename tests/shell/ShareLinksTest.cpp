/*
 * Checks how share messages are encoded and which addresses the share and review buttons open. The
 * installed apps are probed through their URL schemes at start-up, and the result travels in each
 * share address as a 0 or 1 flag.
 */
#include "online/ShareLinks.hpp"

#include "ShellFixture.hpp"
#include "runtime/sys/RecordingBrowser.hpp"

namespace {

TEST(ShareLinks, MessagesArePercentEncodedByteByByte) {
    struct Case {
        std::string_view message, encoded;
    };
    // Letters, digits and @-_.*+/ stay as they are; other characters are written as % and two hex
    // digits for each UTF-8 byte, so 粒 becomes three groups and a line feed becomes %0A.
    const Case cases[] = {
        {"", ""},
        {"abcXYZ019@-_.*+/", "abcXYZ019@-_.*+/"},
        {"a b", "a%20b"},
        {"1行目\n2行目", "1%E8%A1%8C%E7%9B%AE%0A2%E8%A1%8C%E7%9B%AE"},
        {"&=?%#~", "%26%3D%3F%25%23%7E"},
        {"粒", "%E7%B2%92"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShareLinks::encodeMessage(c.message), c.encoded) << c.message;
    }
}

using ShareTest = ShellTest;

// A missing app does not block the press: the page still opens, with the flag at 0.
TEST_F(ShareTest, WithoutTheAppsEveryShareSaysNotInstalled) {
    start();
    main->_tw("");
    main->_line("");
    main->_fb("");
    EXPECT_EQ(runtime->browser().takeUrls(),
              (std::vector<std::string>{
                  "http://portal.test/api_v1/tw_ver2.php?app_id=60&tw_ins=0&in_msg=",
                  "http://portal.test/api_v1/line.php?app_id=60&line_ins=0&in_msg=",
                  "http://portal.test/api_v1//fb.php?app_id=60&fb_ins=0&in_msg=",
              }));
}

TEST_F(ShareTest, InstalledAppsAreProbedOnceAndEveryPressOpensAgain) {
    start({}, {"twitter", "fb", "line"});
    EXPECT_EQ(main->tw_ins, 1);
    EXPECT_EQ(main->fb_ins, 1);
    EXPECT_EQ(main->line_ins, 1);
    runtime->audio().takeEvents();
    main->_tw("");
    main->_fb("今日も\nモルンダ");
    // The same message again must open a second page, not be dropped as a repeat.
    main->_fb("今日も\nモルンダ");
    EXPECT_EQ(runtime->browser().takeUrls(),
              (std::vector<std::string>{
                  "http://portal.test/api_v1/tw_ver2.php?app_id=60&tw_ins=1&in_msg=",
                  "http://portal.test/api_v1//fb.php?app_id=60&fb_ins=1&in_msg="
                  "%E4%BB%8A%E6%97%A5%E3%82%82%0A%E3%83%A2%E3%83%AB%E3%83%B3%E3%83%80",
                  "http://portal.test/api_v1//fb.php?app_id=60&fb_ins=1&in_msg="
                  "%E4%BB%8A%E6%97%A5%E3%82%82%0A%E3%83%A2%E3%83%AB%E3%83%B3%E3%83%80",
              }));
    // One sound for each of the three presses, as the start-up events were emptied before.
    EXPECT_EQ(audioLines().size(), 3u);
}

TEST_F(ShareTest, ReviewOpensItsPageAndRecordsThatItWasOpened) {
    start({}, {"line"});
    EXPECT_EQ(main->tw_ins, 0);
    EXPECT_EQ(main->line_ins, 1);
    // The key is absent, not 0, until the review page has been opened once.
    EXPECT_EQ(main->so.get("reviewFlg"), nullptr);
    main->_review();
    EXPECT_EQ(runtime->browser().takeUrls(),
              std::vector<std::string>{"http://portal.test/api_v1/review.php?app_id=60"});
    ASSERT_NE(main->so.get("reviewFlg"), nullptr);
    EXPECT_EQ(main->so.get("reviewFlg")->number(), 1);
}

}  // namespace
