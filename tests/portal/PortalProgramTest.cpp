// The program itself: its request log is complete and in order on standard output and at
// /_portal/log, push tokens never appear whole, and a bad command line ends it at once.
#include <gtest/gtest.h>

#include "PortalProcess.hpp"

namespace {

using Json = nlohmann::json;

TEST(PortalProgramTest, EveryRequestIsOneLogLineInOrder) {
    PortalProcess portal({"--silent-ms", "2000"});
    ASSERT_GT(portal.port(), 0);
    ASSERT_TRUE(portal.setFault("/api_v1/review.php", "500"));
    ASSERT_TRUE(portal.setFault("/prof/index.php", "silent"));
    const std::string token = "0123456789abcdef0123456789abcdef";
    const std::string targets[] = {
        "/install/morunda_install.php?ram=77&os=2",
        "/api_v1/review.php?app_id=60",
        "/APN/regist.php?registration_id=" + token +
            "&app_id=tz-morunda&client_id=1&apn_div=development",
        "/no/such/page",
        "/prof/index.php?app_id=60",
    };
    // The replies are dropped: the log is what is judged here, and the silent page has no status
    // to give. The requests go out one after another, so the log must follow the order of the
    // array.
    for (const std::string& t : targets) portal.client(300).Get(t);

    std::vector<Json> logged = portal.requests();
    // A fatal check, because the loop below indexes a table of five rows by the log's size. The
    // two setFault calls made earlier must not be counted here.
    ASSERT_EQ(logged.size(), std::size(targets));
    struct Expect {
        const char* path;
        // Json rather than int, so that nullptr can stand for the null status of a request that
        // got no answer.
        Json status;
        const char* fault;
    };
    const Expect expected[] = {
        {"/install/morunda_install.php", 200, "none"},
        {"/api_v1/review.php", 500, "500"},
        {"/APN/regist.php", 200, "none"},
        {"/no/such/page", 404, "none"},
        {"/prof/index.php", nullptr, "silent"},
    };
    for (size_t i = 0; i < logged.size(); ++i) {
        EXPECT_EQ(logged[i]["path"], expected[i].path) << i;
        EXPECT_EQ(logged[i]["status"], expected[i].status) << i;
        EXPECT_EQ(logged[i]["fault"], expected[i].fault) << i;
        EXPECT_EQ(logged[i]["method"], "GET") << i;
        EXPECT_EQ(logged[i]["remote"], "127.0.0.1") << i;
        if (i > 0) {
            EXPECT_GT(logged[i]["seq"], logged[i - 1]["seq"]);
        }
    }
    EXPECT_EQ(logged[0]["query"], Json({{"ram", "77"}, {"os", "2"}}));
    // The token has 32 characters: its first six are logged, then an ellipsis and the length.
    EXPECT_EQ(logged[2]["query"]["registration_id"], "012345…(32)");

    // Standard output: the listening line, then the same lines, control calls included.
    std::vector<std::string> out = portal.stdoutLines();
    ASSERT_FALSE(out.empty());
    Json first = Json::parse(out[0]);
    EXPECT_EQ(first["port"], portal.port());
    size_t gameLines = 0;
    for (size_t i = 1; i < out.size(); ++i) {
        EXPECT_EQ(out[i].find(token), std::string::npos);
        // With exceptions turned off, a line that is not JSON comes back discarded and fails below
        // with its text shown, instead of ending the test by a throw.
        Json line = Json::parse(out[i], nullptr, false);
        ASSERT_FALSE(line.is_discarded()) << out[i];
        // A bool adds 0 or 1: lines carrying a control key are left out, so five requests give 5.
        gameLines += !line.contains("control");
    }
    EXPECT_EQ(gameLines, std::size(targets));
    EXPECT_EQ(portal.stop(), 0);
}

TEST(PortalProgramTest, BadCommandLinesEndAtOnce) {
    // Runs for the whole test to hold its port, which the last case then asks for.
    PortalProcess taken;
    ASSERT_GT(taken.port(), 0);
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    const Case cases[] = {
        {{"--fault", "/install/morunda_install.php=teapot"}, 2},
        {{"--fault", "no-slash=500"}, 2},
        {{"--fault", "/x=500*0"}, 2},
        {{"--page", "/ad=/nonexistent/page.html"}, 2},
        {{"--page", "no-slash=/dev/null"}, 2},
        {{"--port", "70000"}, 105},  // CLI11's code for a value out of range
        {{"--port", std::to_string(taken.port())}, 1},
    };
    for (const Case& c : cases) {
        int code = PortalProcess::runToEnd(c.args);
        EXPECT_NE(code, 0) << c.args[0] << " " << c.args[1];
        // For 105, the library's own code, any nonzero exit will do; the other rows must match
        // exactly.
        if (c.code != 105) {
            EXPECT_EQ(code, c.code) << c.args[0] << " " << c.args[1];
        }
    }
}

// A test page takes the place of an ad's, whatever the query, and faults still apply to it.
TEST(PortalProgramTest, AGivenPageStandsInForTheAddress) {
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("portal_page_" + std::to_string(::getpid()) + ".html");
    // The temporary stream is closed at the end of this statement, so the page is complete on disk
    // before the program starts.
    std::ofstream(file) << "<title>given</title>";
    PortalProcess portal({"--page", "/ad/morunda/morunda_fotter.php=" + file.string()});
    // Removed before the first request: the later 200 shows that the page was read at the start
    // and kept, not opened again for the request.
    std::filesystem::remove(file);
    ASSERT_GT(portal.port(), 0);
    auto page = portal.client().Get("/ad/morunda/morunda_fotter.php?app_id=60&xram=5");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "<title>given</title>");
    auto other = portal.client().Get("/ad/morunda/morunda_icon.php?app_id=60&icon_no=1");
    ASSERT_TRUE(other);
    EXPECT_NE(other->body.find("<title>モルンダ広告"), std::string::npos);
    ASSERT_TRUE(portal.setFault("/ad/morunda/morunda_fotter.php", "500"));
    EXPECT_EQ(portal.client().Get("/ad/morunda/morunda_fotter.php?app_id=60")->status, 500);
}

}  // namespace
