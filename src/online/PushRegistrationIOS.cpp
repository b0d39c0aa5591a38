/*
 * Registers the device for remote notifications and reports its token to the push server. The
 * constructor reads the push environment from the app descriptor and installs the notifier's
 * handlers; without an environment it installs none, and _regist does nothing. Otherwise _regist
 * subscribes, the token arrives in tokenHandler, which sends it by GET, and registered handles the
 * answer. The save record keeps two marks along the way: pushYes once a token has come, pushComp
 * once the server has answered 200.
 */
#include "online/PushRegistrationIOS.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr std::string_view PRODUCTION = "<string>production</string>";
constexpr std::string_view DEVELOPMENT = "<string>development</string>";
constexpr size_t TOKEN_SHOWN = 6;

// Line feed, carriage return, tab, space and the ideographic space go; nothing else does.
std::string withoutBlanks(std::string_view text) {
    constexpr std::string_view IDEOGRAPHIC_SPACE = "\u3000";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, IDEOGRAPHIC_SPACE.size(), IDEOGRAPHIC_SPACE) == 0) {
            // The loop's own ++i adds the last byte: the space takes three bytes in UTF-8, so i
            // moves by 2 here and by 1 there.
            i += IDEOGRAPHIC_SPACE.size() - 1;
            continue;
        }
        char c = text[i];
        if (c != '\n' && c != '\r' && c != '\t' && c != ' ') out += c;
    }
    return out;
}

void eraseFirst(std::string& text, std::string_view part) {
    size_t at = text.find(part);
    if (at != std::string::npos) text.erase(at, part.size());
}

// Query values with only the unreserved characters left as they are.
std::string encodeValue(std::string_view value) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    // Taken as unsigned char because isalnum is undefined for negative values, and a signed byte
    // above 127 would index outside HEX.
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High four bits first, then the low four: a slash, 0x2F, becomes %2F.
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

std::string flag(bool on) {
    return on ? "true" : "false";
}

}  // namespace

PushRegistrationIOS::PushRegistrationIOS(std::string appId, std::string clientId,
                                         std::string pushDomain, rt::Record& record,
                                         rt::Platform& platform)
    : app_id(std::move(appId)),
      client_id(std::move(clientId)),
      domain(std::move(pushDomain)),
      so(record),
      platform_(platform) {
    std::optional<std::string> div = findApnDiv(platform_.appDescriptor);
    if (!div) {
        // Returning here skips listen and leaves apn_div unfilled, so no request is built without
        // an environment.
        trace("ERROR:app.xml");
        return;
    }
    apn_div = *div;
    rt::RemoteNotifier::Handlers handlers;
    // The handlers hold a bare this, so they must not outlive the object; the destructor replaces
    // them with empty ones.
    handlers.token = [this](const std::string& token) { tokenHandler(token); };
    handlers.notification = [this](const rt::RemoteNotification& n) { notificationHandler(n); };
    handlers.status = [this](const rt::NotificationStatus& s) { statusHandler(s); };
    platform_.notifications.listen(std::move(handlers));
    notifierReady_ = true;
}

PushRegistrationIOS::~PushRegistrationIOS() {
    if (notifierReady_) platform_.notifications.listen({});
    // Completions capture this as well, so whatever is still under way is cancelled before the
    // members go.
    for (rt::HttpRequestId id : requests_) platform_.http.cancel(id);
}

std::optional<std::string> PushRegistrationIOS::findApnDiv(std::string_view descriptor) {
    // Blanks go first so that one exact spelling matches however the descriptor is indented or
    // spaced.
    std::string text = withoutBlanks(descriptor);
    // A commented-out entry contains the same tag as a live one and would be found by the searches
    // below, so it is cut out before them.
    eraseFirst(text, "<!--<string>development</string>-->");
    eraseFirst(text, "<!--<string>production</string>-->");
    // Production is looked for first and wins if both entries are present.
    if (text.find(PRODUCTION) != std::string::npos) return "production";
    if (text.find(DEVELOPMENT) != std::string::npos) return "development";
    return std::nullopt;
}

std::string PushRegistrationIOS::shortToken(std::string_view token) {
    // A token of 64 characters is shown as its first six followed by …(64); one shorter than six
    // is shown whole, with its length.
    return std::string(token.substr(0, std::min(token.size(), TOKEN_SHOWN))) + "…(" +
           std::to_string(token.size()) + ")";
}

void PushRegistrationIOS::trace(std::string_view line) {
    platform_.log.debug(line);
    // The on-screen log is optional; each line is added below the text it already holds.
    if (log) log->setText(log->text() + "\n" + std::string(line));
}

void PushRegistrationIOS::_regist() {
    if (!notifierReady_) return;
    // Whole seconds, the unit of regDate and of the guard.
    double now = std::floor(platform_.clock.wallMs() / 1000);
    double since = now - regDate;
    if (since < REGIST_GUARD_SEC) {
        // Whole seconds as the double holds them: a clock set far back is a number too.
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.0f", since);
        trace(std::string("_reggistZUMI") + seconds);
        return;
    }
    trace("_regist");
    // Noted before the support check, so a call that finds no support also starts the guard
    // interval.
    regDate = now;
    if (!platform_.notifications.supported()) {
        trace("Remote Notifications not supported on this Platform !");
        return;
    }
    trace("Remote Notifications OK !");
    platform_.notifications.subscribe();
}

std::string PushRegistrationIOS::registUrl(std::string_view encodedToken) const {
    return "http://" + domain + "/APN/regist.php?registration_id=" + std::string(encodedToken) +
           "&app_id=" + encodeValue(app_id) + "&client_id=" + encodeValue(client_id) +
           "&apn_div=" + encodeValue(apn_div);
}

void PushRegistrationIOS::tokenHandler(const std::string& token) {
    // Marks that a token was received, whatever becomes of the request that follows.
    so.set("pushYes", rt::Value(int32_t{1}));
    so.flush();
    std::string shown = shortToken(token);
    trace(
        "tokenHandler [RemoteNotificationEvent type=\"token\" bubbles=false cancelable=false "
        "tokenId=\"" +
        shown + "\"]");
    // Only the shortened token goes into the log; the request below carries the full one, encoded.
    trace(registUrl(shown));
    // Filled in before the answer can come: completions arrive only from a later poll.
    auto id = std::make_shared<rt::HttpRequestId>(0);
    *id = platform_.http.get(registUrl(encodeValue(token)),
                             [this, id](const rt::HttpResult& result) { registered(*id, result); });
    requests_.push_back(*id);
}

void PushRegistrationIOS::registered(rt::HttpRequestId id, const rt::HttpResult& result) {
    // Forgotten on every outcome, so that requests_ holds just the ids the destructor still has to
    // cancel.
    std::erase(requests_, id);
    if (result.networkError) {
        trace("In IOError handler " + result.error + " ioError");
        return;
    }
    trace("in httpstatus handler,");
    trace("Status: " + std::to_string(result.status));
    // Narrower than the 2xx test below: a 204 is logged as complete but does not set pushComp.
    if (result.status == 200) {
        so.set("pushComp", rt::Value(int32_t{1}));
        so.flush();
    }
    if (result.status >= 200 && result.status <= 299) {
        trace("In Complete handler,");
        trace("status: complete");
    } else {
        trace("In IOError handler HTTP " + std::to_string(result.status) + " ioError");
    }
}

void PushRegistrationIOS::notificationHandler(const rt::RemoteNotification& event) {
    trace("[RemoteNotificationEvent type=\"" + event.type + "\" bubbles=" + flag(event.bubbles) +
          " cancelable=" + flag(event.cancelable) + "]");
    for (const auto& [key, value] : event.data) trace(key + ":  " + value);
}

void PushRegistrationIOS::statusHandler(const rt::NotificationStatus& event) {
    trace("statusHandler");
    trace("event Level " + event.level);
    trace("event code " + event.code);
    trace("event target [object RemoteNotifier]");
}
