#include "runtime/net/WebAddress.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WebAddressTest, AcceptsOnlyHttpAndHttpsWithAHost) {
    struct Case {
        std::string url;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"http://portal.test/api_v1//fb.php?app_id=60&fb_ins=0&in_msg=", true},
        {"https://portal.test/", true},
        {"HTTP://Portal.Test", true},
        {"http://127.0.0.1:8080/x?a=%E3%81%82%0A", true},
        {"", false},
        {"http://", false},
        {"http:///path", false},
        {"http://@/", false},
        {"https:portal.test", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://portal.test/", false},
        {"fb://", false},
        {"httpx://portal.test/", false},
        {" http://portal.test/", false},
        {"http://portal.test/a b", false},
        {"http://portal.test/\n", false},
        {std::string("http://portal.test/\0x", 21), false},
        {"http://portal.test/\x7f", false},
        {"http://portal.test/\xe3\x81\x82", false},
        {"http://portal.test/" + std::string(9000, 'a'), false},
    };
    for (const Case& c : cases) {
        auto problem = rt::webAddressProblem(c.url);
        EXPECT_EQ(!problem.has_value(), c.accepted) << c.url << ": " << problem.value_or("");
    }
}

TEST(WebAddressTest, LoggedFormHidesTheQueryAndEscapesControls) {
    EXPECT_EQ(rt::addressForLog("http://push.test/APN/regist.php?registration_id=secret"),
              "http://push.test/APN/regist.php");
    struct Case {
        const char* url;
        const char* shown;
    };
    const Case secrets[] = {
        {"http://user:password@portal.test/ad/", "http://portal.test/ad/"},
        {"https://a@b:c@portal.test:8080/x?y", "https://portal.test:8080/x"},
        {"http://portal.test/ad/index.php;jsessionid=ABC123", "http://portal.test/ad/index.php"},
        {"http://portal.test/a;jsessionid=1/b;v=2/c", "http://portal.test/a/b/c"},
        {"http://portal.test/page#token=secret", "http://portal.test/page"},
        {"http://portal.test/mail@home/", "http://portal.test/mail@home/"},
    };
    for (const Case& c : secrets) EXPECT_EQ(rt::addressForLog(c.url), c.shown) << c.url;
    EXPECT_EQ(rt::addressForLog("java\nscript:\x01"), "java\\x0Ascript:\\x01");
    std::string shown = rt::addressForLog(std::string(500, 'a'));
    EXPECT_EQ(shown.size(), 203u);
    EXPECT_EQ(shown.substr(200), "...");
}

// What the system browser is given: the page without a login before its host, also where a
// host is dressed up as another ("trusted.test@other.test").
TEST(WebAddressTest, TheBrowserGetsNoUserNameOrPassword) {
    struct Case {
        const char* url;
        const char* opened;
    };
    const Case cases[] = {
        {"http://user:pass@portal.test/x?y=1#z", "http://portal.test/x?y=1#z"},
        {"https://a@b:c@portal.test:8080/", "https://portal.test:8080/"},
        {"http://trusted.test@other.test", "http://other.test"},
        {"http://trusted.test\\@other.test/", "http://trusted.test\\@other.test/"},
        {"http://portal.test/mail@home/?to=a@b", "http://portal.test/mail@home/?to=a@b"},
        {"http://portal.test/", "http://portal.test/"},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::withoutUserInfo(c.url), c.opened) << c.url;

    rt::Log log(rt::LogLevel::Warn);
    EXPECT_EQ(rt::browserAddress("http://admin:hunter2@portal.test/a", log),
              "http://portal.test/a");
    EXPECT_FALSE(rt::browserAddress("sftp://admin:hunter2@portal.test/a", log));
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
    }
    EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
