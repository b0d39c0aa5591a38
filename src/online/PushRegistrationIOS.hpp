#pragma once
// Push registration on iOS: finds the push environment in the app's descriptor, subscribes
// to remote notifications at most once a minute, and reports the device token to the push
// server. Progress is kept in the save record: pushYes (a token came) and pushComp (the push
// server took it). Every step writes a line to the debug log; tokens appear there shortened.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Platform.hpp"
#include "runtime/TextField.hpp"

class PushRegistrationIOS {
public:
    static constexpr int32_t REGIST_GUARD_SEC = 60;

    // Reads the descriptor from the platform; without a push environment in it the component
    // stays idle and _regist does nothing.
    PushRegistrationIOS(std::string app_id, std::string client_id, std::string domain,
                        rt::Record& so, rt::Platform& platform);
    ~PushRegistrationIOS();
    PushRegistrationIOS(const PushRegistrationIOS&) = delete;
    PushRegistrationIOS& operator=(const PushRegistrationIOS&) = delete;

    void _regist();

    // "production" or "development" from the descriptor's text, production first; a
    // commented-out entry does not count.
    static std::optional<std::string> findApnDiv(std::string_view descriptor);
    // A token as a log may show it: its first six characters and its length.
    static std::string shortToken(std::string_view token);

    // A text display that receives every line too (for a debug build's screen).
    void attachLog(rt::TextField* field) { log = field; }
    bool notifierReady() const { return notifierReady_; }

    const std::string app_id;
    const std::string client_id;
    const std::string domain;
    std::string apn_div;
    double regDate = 0;
    rt::Record& so;
    rt::TextField* log = nullptr;

private:
    void trace(std::string_view line);
    void tokenHandler(const std::string& token);
    void notificationHandler(const rt::RemoteNotification& event);
    void statusHandler(const rt::NotificationStatus& event);
    void registered(rt::HttpRequestId id, const rt::HttpResult& result);
    // The registration address with the token part as given (encoded, or shortened for the log).
    std::string registUrl(std::string_view encodedToken) const;

    rt::Platform& platform_;
    bool notifierReady_ = false;
    std::vector<rt::HttpRequestId> requests_;
};
