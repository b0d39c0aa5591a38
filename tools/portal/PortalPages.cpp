/*
 * Builds the portal's answers in memory from a path and its query. pageFor() looks the path up in
 * the table of routes() and calls its handler, which checks the parameters and returns either a
 * plain 400 text or a document from html(); paths under /img/ go to pictureNamed() instead.
 * faultPage() then takes a finished page and gives back the one a fault calls for. The only state
 * is two lists built on first use and not changed afterwards.
 */
#include "PortalPages.hpp"

#include <charconv>
#include <functional>

#include "PortalArt.hpp"

namespace portal {

namespace {

// Shared by the real 404 page and the Title404 fault, so both carry the same title and differ in
// status.
constexpr std::string_view NOT_FOUND_TITLE = "404 Not Found";
constexpr std::string_view NOT_FOUND_JA_TITLE = "ページが見つかりません";

// The pointer leads into `query` and is good only as long as that is. When a key is repeated,
// find() does not promise which of its values comes back.
const std::string* param(const Query& query, const std::string& key) {
    auto it = query.find(key);
    return it == query.end() ? nullptr : &it->second;
}

// Missing, empty, malformed and out-of-range values all end as nullopt, so a caller that must tell
// them apart asks param() first. Both bounds are inclusive.
std::optional<int> intParam(const Query& query, const std::string& key, int lowest, int highest) {
    const std::string* text = param(query, key);
    if (!text || text->empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The number has to fill the whole text: "12px" stops the parser after "12" and is refused.
    if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

Page plain(int status, std::string text) {
    Page page;
    page.status = status;
    page.contentType = "text/plain; charset=utf-8";
    page.body = std::move(text) + "\n";
    return page;
}

// One page of the portal: a box made for w x h pixels (0: the whole view) in the game's
// colours. `title` empty leaves out the <title> element. A slot's view need not be the size
// the page was made for (the idle popup's frame is narrower than 600, a footer on a wide
// screen is wider than 640), so the box shrinks with its text to fit a smaller view and sits
// in the middle of a larger one.
std::string htmlDocument(std::string_view title, int w, int h, std::string_view content,
                         int fontPx) {
    std::string px = std::to_string(fontPx);
    // For 600 x 500 this is "width:min(100vw,600px);height:min(100vh,500px);", so the box never
    // outgrows its view.
    std::string size = w > 0 ? "width:min(100vw," + std::to_string(w) + "px);height:min(100vh," +
                                   std::to_string(h) + "px);"
                             : "min-height:100vh;";
    // The font shrinks by the tighter of the two sides. With 30 px made for 600 x 500, a view 300
    // wide and 500 high gives min(30, 30*300/600, 30*500/500) = 15 px.
    std::string font = w > 0 ? "font-size:min(" + px + "px," + px + "*100vw/" + std::to_string(w) +
                                   "," + px + "*100vh/" + std::to_string(h) + ");"
                             : "font-size:" + px + "px;";
    std::string html = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n";
    if (w > 0) html += "<meta name=\"viewport\" content=\"width=device-width\">\n";
    // faultPage() searches for this element literally, closing tag and line break included, so a
    // change of its form has to be made there too.
    if (!title.empty()) html += "<title>" + htmlEscape(title) + "</title>\n";
    html +=
        "<style>\n"
        "html,body{margin:0;padding:0;overflow:hidden;background:#3b2012;}\n"
        "body{font-family:'MotoyaLMaru',sans-serif;color:#4a2716;" +
        font +
        (w > 0 ? "height:100vh;display:flex;align-items:center;justify-content:center;" : "") +
        "}\n"
        ".box{box-sizing:border-box;" +
        size +
        "background:#f6e7c8;border:4px solid #6b3a22;border-radius:18px;display:flex;"
        "align-items:center;justify-content:center;gap:4%;padding:0 3%;overflow:hidden;}\n"
        ".box>div{min-width:0;}\n"
        ".box span{white-space:nowrap;}\n"
        ".box img{max-height:80%;max-width:40%;}\n"
        ".box h1{margin:0 0 0.3em;font-size:1.2em;color:#6b3a22;}\n"
        ".box p{margin:0 0 0.5em;}\n"
        "a.btn{display:inline-block;padding:0.3em 1em;border-radius:999px;background:#f3a6b5;"
        "color:#4a2716;text-decoration:none;border:3px solid #4a2716;font-weight:bold;}\n"
        "ul.apps{list-style:none;margin:0;padding:12px;}\n"
        "ul.apps li{display:flex;align-items:center;gap:12px;margin:0 0 12px;"
        "background:#fff8ea;border-radius:14px;padding:8px;}\n"
        "ul.apps img{width:72px;height:72px;}\n"
        "</style>\n</head>\n<body>\n";
    // Goes in as markup, unescaped. Callers must pass text from outside through htmlEscape()
    // first.
    html += content;
    html += "\n</body>\n</html>\n";
    return html;
}

// Text sized for the box: the pages are seen at their slot's size, never zoomed.
Page html(std::string_view title, int w, int h, std::string_view content, int fontPx = 16) {
    // Status and content type stay at Page's defaults; a caller that needs another status sets it
    // on the result.
    Page page;
    page.body = htmlDocument(title, w, h, content, fontPx);
    return page;
}

// The maker's page that every ad links out to; `from` says which ad sent the player.
std::string makerLink(std::string_view from, std::string_view label) {
    // Neither argument is escaped, for the URL or for HTML, so both have to be plain text such as
    // the fixed strings the handlers pass.
    return "<a class=\"btn\" href=\"/maker/?from=" + std::string(from) + "\">" +
           std::string(label) + "</a>";
}

// The result is the error page to send, or nullopt when the handler may go on. The value itself
// isn't used: any whole number from 0 to 1073741824 will do.
std::optional<Page> needsAppId(const Query& query) {
    if (!intParam(query, "app_id", 0, 1 << 30)) return plain(400, "bad request: app_id missing");
    return std::nullopt;
}

std::optional<Page> banner(const Query& query, std::string_view slot, int w, int h, int fontPx) {
    if (auto bad = needsAppId(query)) return bad;
    // Each span is kept on one line by the style sheet, so the Japanese text can break only
    // between spans and not in the middle of a phrase.
    std::string content =
        "<div class=\"box\"><img src=\"/img/factory.svg\" alt=\"工場\">"
        "<div><h1><span>チョコ工場を</span> <span>もっと大きく！</span></h1>"
        "<p><span>地下13階まで</span> <span>チョコでいっぱい</span></p>" +
        makerLink(slot, "くわしく見る") + "</div></div>";
    return html("モルンダ広告 " + std::string(slot), w, h, content, fontPx);
}

std::optional<Page> footer(const Query& query) {
    if (auto bad = needsAppId(query)) return bad;
    std::string content =
        "<div class=\"box\"><img src=\"/img/choco.svg\" alt=\"チョコ\">"
        "<div><p><span>あまい毎日を</span> <span>モルンダで</span></p>" +
        makerLink("fotter", "見てみる") + "</div></div>";
    return html("モルンダ広告 フッター", 640, 100, content, 22);
}

std::optional<Page> icon(const Query& query) {
    if (auto bad = needsAppId(query)) return bad;
    std::optional<int> number = intParam(query, "icon_no", 1, 2);
    if (!number) return plain(400, "bad request: icon_no must be 1 or 2");
    // 0 lies outside the accepted range and so can stand for a bad value: no width gives 100,
    // "width=50" gives 50, and "width=10" gives 0 and with it the 400 below.
    int size = param(query, "width") ? intParam(query, "width", 20, 400).value_or(0) : 100;
    if (size == 0) return plain(400, "bad request: width must be 20 to 400");
    std::string n = std::to_string(*number);
    // No box here: the link and its picture fill the whole view, so a tap anywhere on the icon
    // follows the link.
    std::string content = "<a href=\"/maker/?from=icon" + n +
                          "\" style=\"display:block;width:100%;height:100%\">"
                          "<img src=\"/img/app" +
                          n + ".svg\" alt=\"アプリ\" style=\"width:100%;height:100%\"></a>";
    Page page = html("モルンダ広告 アイコン" + n, size, size, content);
    return page;
}

std::optional<Page> fullScreenAd(const Query& query) {
    if (auto bad = needsAppId(query)) return bad;
    std::string content =
        "<div class=\"box\" style=\"flex-direction:column;text-align:center\">"
        "<img src=\"/img/factory.svg\" alt=\"工場\" style=\"max-width:60%\">"
        "<h1>新しい工場アプリ</h1><p>タップして チョコをつくろう</p>" +
        makerLink("zengamen", "いますぐ見る") + "</div>";
    return html("モルンダ おすすめ", 480, 400, content, 20);
}

std::optional<Page> ownApps(const Query& query) {
    if (auto bad = needsAppId(query)) return bad;
    // Unlike the icon's width, a bad size is no error: "width=50" is below 100 and falls back to
    // 620, just as a missing one does.
    int w = intParam(query, "width", 100, 4000).value_or(620);
    int h = intParam(query, "height", 100, 4000).value_or(840);
    // The inline style overrides the box's flex layout and hidden overflow, so a list taller than
    // the box can be scrolled.
    std::string content =
        "<div class=\"box\" style=\"display:block;overflow-y:auto\">"
        "<ul class=\"apps\">";
    const std::string_view apps[][3] = {
        {"1", "まんまるショコラ", "ころころ つなげるパズル"},
        {"2", "ショコラ喫茶", "カップでくつろぐ ほっとアプリ"},
    };
    // The first column picks the picture and marks the link: "1" gives /img/app1.svg and
    // from=prof1.
    for (const auto& app : apps) {
        content += "<li><img src=\"/img/app" + std::string(app[0]) + ".svg\" alt=\"\"><div><b>" +
                   std::string(app[1]) + "</b><p>" + std::string(app[2]) + "</p>" +
                   makerLink("prof" + std::string(app[0]), "ダウンロード") + "</div></li>";
    }
    content += "</ul></div>";
    return html("モルンダ なかまのアプリ", w, h, content, 24);
}

// A share page shows what it would post; the message is the player's, so it is escaped.
std::optional<Page> share(const Query& query, std::string_view service, const std::string& flag) {
    if (auto bad = needsAppId(query)) return bad;
    // `flag` is the name of the service's own parameter, such as "tw_ins". It only chooses which
    // of two sentences is shown.
    std::optional<int> installed = intParam(query, flag, 0, 1);
    if (!installed) return plain(400, "bad request: " + flag + " must be 0 or 1");
    const std::string* message = param(query, "in_msg");
    // Only a missing message is an error; an empty one gets a placeholder text below.
    if (!message) return plain(400, "bad request: in_msg missing");
    std::string how = *installed ? "アプリで開きます" : "ブラウザで開きます";
    std::string content = "<div class=\"box\" style=\"flex-direction:column\"><h1>" +
                          std::string(service) + "でシェア</h1><p>" + how + "</p><p>" +
                          htmlEscape(message->empty() ? "（メッセージなし）" : *message) +
                          "</p></div>";
    return html(std::string(service) + "でシェア", 0, 0, content);
}

std::optional<Page> review(const Query& query) {
    if (auto bad = needsAppId(query)) return bad;
    return html("モルンダ レビュー", 0, 0,
                "<div class=\"box\" style=\"flex-direction:column\"><h1>レビューのお願い</h1>"
                "<p>モルンダを 遊んでくれて ありがとう！</p></div>");
}

std::optional<Page> installBeacon(const Query& query) {
    // The beacon has no app_id check, and its values are tested for range but not kept.
    if (!intParam(query, "ram", 1, 99999)) return plain(400, "bad request: ram must be 1 to 99999");
    if (!intParam(query, "os", 1, 2)) return plain(400, "bad request: os must be 1 or 2");
    return plain(200, "OK");
}

std::optional<Page> pushRegist(const Query& query) {
    // The first missing key in this order is the one reported. app_id only has to be non-empty
    // here, not a number as in needsAppId().
    for (const char* key : {"registration_id", "app_id", "client_id"}) {
        const std::string* value = param(query, key);
        if (!value || value->empty())
            return plain(400, std::string("bad request: ") + key + " missing");
    }
    const std::string* div = param(query, "apn_div");
    if (!div || (*div != "production" && *div != "development"))
        return plain(400, "bad request: apn_div must be production or development");
    return plain(200, "OK");
}

std::optional<Page> maker(const Query&) {
    return html("モルンダの会社", 0, 0,
                "<div class=\"box\" style=\"flex-direction:column\"><img src=\"/img/choco.svg\" "
                "alt=\"\"><h1>モルンダをつくった会社</h1><p>チョコのように あまいゲームを "
                "つくっています</p></div>");
}

std::optional<Page> index(const Query&) {
    std::string content =
        "<div class=\"box\" style=\"display:block;padding:16px\"><h1>"
        "morunda-portal</h1><p>開発とテストのためのサーバーです。</p><ul>";
    // The list comes from the route table, so a new route shows up here by itself. Calling
    // addresses() is fine at this point because routes() stores this function without running it.
    for (const Address& a : addresses())
        content += "<li><code>" + htmlEscape(a.path) + "</code> " + htmlEscape(a.what) + "</li>";
    content += "</ul></div>";
    return html("morunda-portal", 0, 0, content);
}

using Handler = std::function<std::optional<Page>(const Query&)>;

struct Route {
    Address address;
    Handler handler;
};

const std::vector<Route>& routes() {
    using Q = const Query&;
    // Built once, on the first call, and the references handed out stay good from then on. Paths
    // are compared whole, so the double slash in "/api_v1//fb.php" is part of the address and
    // "/maker" without its last slash is not found.
    static const std::vector<Route> table = {
        {{"/ad/morunda/morunda_600_500.php", "ad slot 600 x 500"},
         [](Q q) { return banner(q, "600x500", 600, 500, 30); }},
        {{"/ad/morunda/morunda_300_250.php", "ad slot 300 x 250"},
         [](Q q) { return banner(q, "300x250", 300, 250, 14); }},
        {{"/ad/morunda/morunda_fotter.php", "footer ad 640 x 100"}, footer},
        {{"/ad/morunda/morunda_icon.php", "icon ad, icon_no 1 or 2, width (default 100)"}, icon},
        {{"/app_cm/300x250_disp.php", "full-screen ad"}, fullScreenAd},
        {{"/prof/index.php", "own apps, width x height"}, ownApps},
        {{"/api_v1/tw_ver2.php", "share on Twitter"},
         [](Q q) { return share(q, "Twitter", "tw_ins"); }},
        {{"/api_v1/line.php", "share on LINE"}, [](Q q) { return share(q, "LINE", "line_ins"); }},
        {{"/api_v1//fb.php", "share on Facebook"},
         [](Q q) { return share(q, "Facebook", "fb_ins"); }},
        {{"/api_v1/review.php", "review page"}, review},
        {{"/install/morunda_install.php", "install beacon, ram and os"}, installBeacon},
        {{"/APN/regist.php", "push registration"}, pushRegist},
        {{"/maker/", "the maker's page the ads link to"}, maker},
        {{"/", "this list"}, index},
    };
    return table;
}

}  // namespace

std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the '&' of an entity just written isn't escaped again. Input
    // that already holds "&lt;" becomes "&amp;lt;" and shows as typed. Bytes of multi-byte UTF-8
    // characters match no case and pass unchanged.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

const std::vector<Address>& addresses() {
    static const std::vector<Address> list = [] {
        std::vector<Address> all;
        for (const Route& r : routes()) all.push_back(r.address);
        // Pictures have no route, since pageFor() finds them by prefix; this entry is for the
        // reader of the list only.
        all.push_back({"/img/NAME.svg", "the pictures of the pages"});
        return all;
    }();
    return list;
}

// nullopt means that nothing lives at this path. Bad parameters are not that case: they come back
// as a page with status 400.
std::optional<Page> pageFor(const std::string& path, const Query& query) {
    for (const Route& r : routes())
        if (r.address.path == path) return r.handler(query);
    constexpr std::string_view IMG = "/img/";
    if (path.starts_with(IMG)) {
        // The name is what follows the prefix, "choco.svg" for "/img/choco.svg". An unknown name
        // falls through to nullopt.
        if (auto svg = pictureNamed(std::string_view(path).substr(IMG.size()))) {
            Page page;
            page.contentType = "image/svg+xml";
            page.body = std::string(*svg);
            return page;
        }
    }
    return std::nullopt;
}

Page notFoundPage() {
    Page page = html(NOT_FOUND_TITLE, 0, 0, "<h1>404 Not Found</h1>");
    page.status = 404;
    return page;
}

Page faultPage(Fault fault, const Page& page) {
    switch (fault) {
        case Fault::NotFound:
            return notFoundPage();
        case Fault::ServerError: {
            Page error =
                html("500 Internal Server Error", 0, 0, "<h1>500 Internal Server Error</h1>");
            error.status = 500;
            return error;
        }
        case Fault::Title404:
            // Looks like notFoundPage() but keeps the default status, so a client can notice the
            // error by the title alone.
            return html(NOT_FOUND_TITLE, 0, 0, "<h1>404 Not Found</h1>");
        case Fault::TitleJa:
            return html(NOT_FOUND_JA_TITLE, 0, 0, "<h1>ページが見つかりません</h1>");
        case Fault::NoTitle: {
            Page bare = page;
            // A body without a title element, such as the plain "OK" of the beacon, is replaced by
            // a small untitled page.
            if (size_t open = bare.body.find("<title>"); open != std::string::npos) {
                size_t close = bare.body.find("</title>\n", open);
                // 9 is the length of "</title>" plus its line break, so the whole line goes and
                // the rest of the page stays as it was.
                if (close != std::string::npos) bare.body.erase(open, close + 9 - open);
            } else {
                bare = html("", 0, 0, "<p>…</p>");
            }
            return bare;
        }
        // These leave the content alone; Slow and Silent concern when or whether the answer is
        // sent, which is up to the caller.
        case Fault::None:
        case Fault::Slow:
        case Fault::Silent:
            return page;
    }
    return page;
}

}  // namespace portal
