// Every address the game uses answers as the game relies on: a page with a usable title (or
// the beacon's and registration's plain OK), and a clear 400 for a request the game would
// never send.
#include <gtest/gtest.h>

#include <regex>

#include "PortalProcess.hpp"

namespace {

// Sends plain HTTP requests to a portal process and compares each answer with a table row of
// target, expected status and a piece of the body. Page titles are also put through the test that
// marks a page as failed, so a page with status 200 can still be wrong. Further tests follow the
// links inside an ad page and try queries, addresses and methods the portal must refuse.
struct AddressCase {
    const char* target;
    int status;
    const char* contains;  // a piece of the body
};

// A missing title and an empty one both come back as "", which titleFails() counts as a failure.
std::string titleOf(const std::string& body) {
    std::smatch m;
    return std::regex_search(body, m, std::regex("<title>([^<]*)</title>")) ? m[1].str() : "";
}

// What an ad slot or panel counts as a failed page.
bool titleFails(const std::string& title) {
    // The search is case-sensitive and matches anywhere, so a normal page title must not contain
    // "Not" even within a longer word.
    return title.empty() || title.find("404") != std::string::npos ||
           title.find("Not") != std::string::npos || title.find("ページが") != std::string::npos;
}

class PortalAddressTest : public ::testing::Test {
protected:
    PortalProcess portal;
};

TEST_F(PortalAddressTest, EveryGameAddressAnswers) {
    // The fragments show that the query reaches the page. width=80 turns into min(100vw,80px), and
    // in_msg is percent-decoded, so %E3%83%81%0A becomes チ and a line break. %3Cscript%3E is
    // decoded and then escaped to &lt;script&gt;. The double slash before fb.php is part of the
    // address and must be answered too.
    const AddressCase pages[] = {
        {"/ad/morunda/morunda_600_500.php?app_id=60&v_no=1.1.0&xram=12", 200, "min(100vw,600px)"},
        {"/ad/morunda/morunda_300_250.php?app_id=60&v_no=1.1.0&xram=1", 200, "min(100vw,300px)"},
        {"/ad/morunda/morunda_fotter.php?app_id=60&v_no=1.1.0&xram=1000", 200, "min(100vw,640px)"},
        {"/ad/morunda/morunda_icon.php?app_id=60&icon_no=1&v_no=1.1.0&xram=5", 200, "app1.svg"},
        {"/ad/morunda/morunda_icon.php?app_id=60&icon_no=2&v_no=1.1.0&width=80&xram=5", 200,
         "min(100vw,80px)"},
        {"/app_cm/300x250_disp.php?app_id=60&v_no=1.1.0&xram=7", 200, "/maker/"},
        {"/prof/index.php?app_id=60&v_no=1.1.0&width=620&height=1016&xram=9", 200,
         "min(100vh,1016px)"},
        {"/api_v1/tw_ver2.php?app_id=60&tw_ins=1&in_msg=", 200, "アプリで開きます"},
        {"/api_v1/line.php?app_id=60&line_ins=0&in_msg=%E3%83%81%0A", 200, "チ\n"},
        {"/api_v1//fb.php?app_id=60&fb_ins=0&in_msg=%3Cscript%3E", 200, "&lt;script&gt;"},
        {"/api_v1/review.php?app_id=60", 200, "レビュー"},
    };
    httplib::Client client = portal.client();
    for (const AddressCase& c : pages) {
        // The result is false when no answer came at all, so it is asserted before anything is
        // read through it.
        auto res = client.Get(c.target);
        ASSERT_TRUE(res) << c.target;
        EXPECT_EQ(res->status, c.status) << c.target;
        EXPECT_NE(res->body.find(c.contains), std::string::npos) << c.target << "\n" << res->body;
        EXPECT_FALSE(titleFails(titleOf(res->body))) << c.target << ": " << titleOf(res->body);
        // Guards the echoed in_msg: a message must not turn into a script element of the page.
        EXPECT_EQ(res->body.find("<script>"), std::string::npos) << c.target;
    }
}

TEST_F(PortalAddressTest, AdPagesShowPicturesTheyServe) {
    httplib::Client client = portal.client();
    auto page = client.Get("/ad/morunda/morunda_600_500.php?app_id=60&v_no=1.1.0");
    ASSERT_TRUE(page);
    std::smatch m;
    // The match refers into page->body, so page has to stay alive while m is read. The pattern
    // accepts a path on the portal itself, which lets the same client fetch the picture.
    ASSERT_TRUE(std::regex_search(page->body, m, std::regex("src=\"(/img/[a-z0-9]+\\.svg)\"")));
    auto picture = client.Get(m[1].str());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/svg+xml");
    EXPECT_NE(picture->body.find("<svg"), std::string::npos);
    // The link out goes to the maker's page, which is there too.
    ASSERT_TRUE(std::regex_search(page->body, m, std::regex("href=\"(/maker/[^\"]*)\"")));
    auto maker = client.Get(m[1].str());
    ASSERT_TRUE(maker);
    EXPECT_EQ(maker->status, 200);
}

TEST_F(PortalAddressTest, BeaconAndRegistrationCheckTheirQuery) {
    // The rows sit on both sides of each limit: ram is accepted at 1 and 99999 and refused at 0
    // and 100000, os is accepted as 1 or 2 and refused as 3 or when missing. For a refusal the
    // fragment is the parameter's name, so the 400 has to say which one was wrong.
    const AddressCase calls[] = {
        {"/install/morunda_install.php?ram=1&os=1", 200, "OK"},
        {"/install/morunda_install.php?ram=99999&os=2", 200, "OK"},
        {"/install/morunda_install.php?ram=0&os=2", 400, "ram"},
        {"/install/morunda_install.php?ram=100000&os=2", 400, "ram"},
        {"/install/morunda_install.php?ram=5&os=3", 400, "os"},
        {"/install/morunda_install.php?ram=5", 400, "os"},
        {"/APN/regist.php?registration_id=ab12&app_id=tz-morunda&client_id=1&apn_div=production",
         200, "OK"},
        {"/APN/regist.php?registration_id=ab12&app_id=tz-morunda&client_id=1&apn_div=development",
         200, "OK"},
        {"/APN/regist.php?registration_id=&app_id=tz-morunda&client_id=1&apn_div=production", 400,
         "registration_id"},
        {"/APN/regist.php?registration_id=ab&app_id=tz-morunda&client_id=1&apn_div=sandbox", 400,
         "apn_div"},
        {"/ad/morunda/morunda_icon.php?app_id=60&icon_no=3", 400, "icon_no"},
        {"/ad/morunda/morunda_600_500.php?v_no=1.1.0", 400, "app_id"},
        {"/api_v1/tw_ver2.php?app_id=60&in_msg=", 400, "tw_ins"},
    };
    httplib::Client client = portal.client();
    for (const AddressCase& c : calls) {
        auto res = client.Get(c.target);
        ASSERT_TRUE(res) << c.target;
        EXPECT_EQ(res->status, c.status) << c.target;
        EXPECT_NE(res->body.find(c.contains), std::string::npos) << c.target << ": " << res->body;
    }
}

TEST_F(PortalAddressTest, UnknownAddressIsARealNotFoundPage) {
    auto res = portal.client().Get("/ad/morunda/nothing.php?app_id=60");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    // The title must count as failed too, because an ad slot judges a page by its title.
    EXPECT_TRUE(titleFails(titleOf(res->body)));
    // The same query is valid as a GET, so the 405 comes from the method alone.
    auto post = portal.client().Post("/install/morunda_install.php?ram=1&os=2", "", "text/plain");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 405);
}

}  // namespace
