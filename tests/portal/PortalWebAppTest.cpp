// The browser build served at /play/ (--web DIR) over real HTTP: each file with its type, the
// compressed twin the client takes, revalidation, and nothing outside the folder ever.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PortalProcess.hpp"

namespace {

namespace fs = std::filesystem;

// A small web app, with a file beside it (outside) that must never be reachable.
class WebAppFolder {
public:
    // Lays out base_/app as the folder to serve and puts secret.txt beside it. An earlier folder
    // of the same name is cleared first, as create_symlink throws when the link is already there.
    // The directories come before the writes because an ofstream creates none.
    WebAppFolder() {
        base_ = fs::temp_directory_path() / ("webapp_" + std::to_string(::getpid()));
        fs::remove_all(base_);
        fs::create_directories(app() / "icons");
        write("index.html", "<!doctype html><title>game</title>");
        write("morunda.js", "plain js");
        write("morunda.js.br", "br bytes");
        write("morunda.js.gz", "gz bytes");
        // The length is given because the first byte is zero: without it the string would end
        // there and be empty.
        write("morunda.wasm", std::string("\0asm", 4));
        write("manifest.webmanifest", "{}");
        write("sw.js", "self.x = 1;");
        write("icons/icon-192.png", "png");
        write(".hidden", "hidden");
        std::ofstream(base_ / "secret.txt") << "secret";
        // The link's own path stays inside the folder, so a check of the path's text alone would
        // let it through.
        fs::create_symlink(base_ / "secret.txt", app() / "link-out.txt");
    }
    ~WebAppFolder() {
        std::error_code ignored;
        // The overload with an error code does not throw on a failed removal; a throw leaving a
        // destructor would end the test program.
        fs::remove_all(base_, ignored);
    }
    fs::path app() const { return base_ / "app"; }

private:
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(app() / name, std::ios::binary) << bytes;
    }
    fs::path base_;
};

class PortalWebApp : public ::testing::Test {
protected:
    // Declared before portal, since members are built in this order: the files must exist when the
    // program starts, and they are removed only after portal is destroyed.
    WebAppFolder folder;
    PortalProcess portal{{"--web", folder.app().string()}};

    httplib::Result get(const std::string& path, const std::string& acceptEncoding = "",
                        const std::string& ifNoneMatch = "") {
        httplib::Headers headers;
        if (!acceptEncoding.empty()) headers.emplace("Accept-Encoding", acceptEncoding);
        if (!ifNoneMatch.empty()) headers.emplace("If-None-Match", ifNoneMatch);
        httplib::Client c = portal.client();
        // Without this the client may try to unpack the body, and "br bytes" is no real Brotli
        // stream. The tests compare the bytes as sent.
        c.set_decompress(false);
        return c.Get(path, headers);
    }
};

TEST_F(PortalWebApp, ServesEachFileWithItsTypeAndTheTwinTheClientTakes) {
    ASSERT_GT(portal.port(), 0);
    struct Case {
        const char* path;
        const char* acceptEncoding;
        const char* type;
        const char* encoding;  // "" for none
        std::string body;
    };
    // The weights matter: "br;q=0, gzip;q=0.5" rules Brotli out, so the gzip twin comes, while
    // "BR;Q=1" shows that letter case is ignored. index.html has no twin, so it goes out plain
    // even to a client that takes both.
    const Case cases[] = {
        {"/play/", "", "text/html; charset=utf-8", "", "<!doctype html><title>game</title>"},
        {"/play/index.html", "gzip, br", "text/html; charset=utf-8", "",
         "<!doctype html><title>game</title>"},
        {"/play/morunda.js", "gzip, deflate, br", "text/javascript; charset=utf-8", "br",
         "br bytes"},
        {"/play/morunda.js", "gzip", "text/javascript; charset=utf-8", "gzip", "gz bytes"},
        {"/play/morunda.js", "br;q=0, gzip;q=0.5", "text/javascript; charset=utf-8", "gzip",
         "gz bytes"},
        {"/play/morunda.js", "BR;Q=1", "text/javascript; charset=utf-8", "br", "br bytes"},
        {"/play/morunda.js", "identity", "text/javascript; charset=utf-8", "", "plain js"},
        {"/play/morunda.js", "", "text/javascript; charset=utf-8", "", "plain js"},
        {"/play/morunda.wasm", "br", "application/wasm", "", std::string("\0asm", 4)},
        {"/play/manifest.webmanifest", "", "application/manifest+json", "", "{}"},
        {"/play/sw.js", "", "text/javascript; charset=utf-8", "", "self.x = 1;"},
        {"/play/icons/icon-192.png", "", "image/png", "", "png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " with " + c.acceptEncoding);
        auto res = get(c.path, c.acceptEncoding);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), c.type);
        EXPECT_EQ(res->get_header_value("Content-Encoding"), c.encoding);
        EXPECT_EQ(res->body, c.body);
        EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");
        // A cache must keep the twins apart wherever there are twins.
        bool twins = std::string(c.path) == "/play/morunda.js";
        EXPECT_EQ(res->get_header_value("Vary"), twins ? "Accept-Encoding" : "");
    }
    auto worker = get("/play/sw.js");
    ASSERT_TRUE(worker);
    EXPECT_EQ(worker->get_header_value("Service-Worker-Allowed"), "/play/");
    EXPECT_EQ(worker->get_header_value("Cache-Control"), "no-cache");
}

TEST_F(PortalWebApp, RefusesEverythingOutsideTheFolder) {
    ASSERT_GT(portal.port(), 0);
    // Dot segments plain and percent-encoded, a hidden name, a link leading out, an absolute path
    // after a second slash, encoded slashes and backslashes; nothing.js is simply missing and must
    // get the same 404.
    const char* refused[] = {
        "/play/../secret.txt",   "/play/%2e%2e/secret.txt", "/play/icons/../../secret.txt",
        "/play/.hidden",         "/play/link-out.txt",      "/play//etc/passwd",
        "/play/%2Fetc%2Fpasswd", "/play/nothing.js",        "/play/icons%5C..%5Cindex.html",
    };
    for (const char* path : refused) {
        auto res = get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
        // Also fails if the error page repeats the address, since three of the paths contain the
        // word themselves.
        EXPECT_EQ(res->body.find("secret"), std::string::npos) << path;
    }
    // Not the game's: the portal's own pages go on as before.
    auto other = get("/playground");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
    EXPECT_EQ(get("/install/morunda_install.php?ram=5&os=1")->status, 200);
}

TEST_F(PortalWebApp, RedirectsToTheFolderRevalidatesAndTakesOnlyReads) {
    ASSERT_GT(portal.port(), 0);
    auto bare = get("/play");
    ASSERT_TRUE(bare);
    // The slash matters to the page: from /play a relative morunda.js would resolve to
    // /morunda.js, from /play/ to /play/morunda.js.
    EXPECT_EQ(bare->status, 301);
    EXPECT_EQ(bare->get_header_value("Location"), "/play/");

    // An unchanged file is not sent again; the twins have tags of their own.
    auto first = get("/play/morunda.js", "br");
    ASSERT_TRUE(first);
    std::string tag = first->get_header_value("ETag");
    ASSERT_FALSE(tag.empty());
    auto again = get("/play/morunda.js", "br", tag);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    EXPECT_TRUE(again->body.empty());
    // The Brotli twin's tag sent with a request for gzip must bring the full body; a 304 would
    // leave the client with bytes in the wrong encoding.
    EXPECT_EQ(get("/play/morunda.js", "gzip", tag)->status, 200);

    auto post = portal.client().Post("/play/index.html", "x", "text/plain");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 405);

    // Each request is logged as the ad pages' are.
    std::vector<PortalProcess::Json> logged = portal.requestsTo("/play/morunda.js");
    // Two requests with br and one with gzip; the POST went to index.html and is not among them.
    // Entry 1 is the one that sent the tag back.
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[1]["status"], 304);
}

TEST(PortalWebAppStart, TheAddressIsAnnouncedAndAFolderWithoutTheGameEndsTheProgram) {
    WebAppFolder folder;
    {
        PortalProcess portal({"--web", folder.app().string()});
        ASSERT_GT(portal.port(), 0);
        auto first = nlohmann::json::parse(portal.stdoutLines().at(0));
        EXPECT_EQ(first["play"], portal.url("/play/"));
        // The game's own fetches may come from a page served elsewhere.
        auto beacon = portal.client().Get("/install/morunda_install.php?ram=5&os=1");
        ASSERT_TRUE(beacon);
        EXPECT_EQ(beacon->get_header_value("Access-Control-Allow-Origin"), "*");
    }
    // The first program is gone with its block. The folder is still there but now lacks
    // index.html, whereas the last line names a folder that does not exist; both must end with 1.
    fs::remove(folder.app() / "index.html");
    EXPECT_EQ(PortalProcess::runToEnd({"--web", folder.app().string()}), 1);
    EXPECT_EQ(PortalProcess::runToEnd({"--web", "/no/such/folder"}), 1);
}

}  // namespace
