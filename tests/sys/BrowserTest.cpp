/*
 * Checks which addresses the two browser back ends agree to open. Both are fed the same list of
 * refused strings, while only the recording one is given good addresses, which it stores in order
 * until takeUrls() hands them over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/sys/RecordingBrowser.hpp"
#include "runtime/sys/SdlBrowser.hpp"

namespace {

// Other schemes, an empty string, blanks and control characters, and text with leading dashes that
// a command could read as an option.
const std::vector<std::string> REFUSED = {
    "javascript:alert(1)",
    "file:///etc/passwd",
    "ftp://portal.test/",
    "",
    "http://portal.test/a b",
    "http://portal.test/\n--help",
    "http://portal.test/\t",
    "--version",
    "fb://",
};

TEST(BrowserTest, RecordingBrowserKeepsOnlyWebAddresses) {
    rt::Log log(rt::LogLevel::Off);
    rt::RecordingBrowser browser(log);
    const std::vector<std::string> accepted = {
        "http://portal.test/api_v1/review.php?app_id=60",
        "https://portal.test/api_v1//fb.php?app_id=60&fb_ins=0&in_msg=%E3%81%82%0A",
    };
    for (const std::string& url : accepted) EXPECT_TRUE(browser.open(url)) << url;
    for (const std::string& url : REFUSED) EXPECT_FALSE(browser.open(url)) << url;

    EXPECT_EQ(browser.takeUrls(), accepted);
    EXPECT_TRUE(browser.takeUrls().empty());
    // One log line per refusal, none for accepted addresses.
    EXPECT_EQ(log.takeLines().size(), REFUSED.size());
}

// Only refusals here: an accepted address would start the desktop's browser.
TEST(BrowserTest, SdlBrowserRefusesBeforeReachingTheSystem) {
    rt::Log log(rt::LogLevel::Off);
    rt::SdlBrowser browser(log);
    for (const std::string& url : REFUSED) {
        EXPECT_FALSE(browser.open(url)) << url;
        EXPECT_TRUE(log.contains("browser: refused")) << url;
        // Empties the log, so the next refusal has to write its own line.
        log.takeLines();
    }
}

}  // namespace
