#pragma once
// The remote notification service of the system: subscribing asks the player for permission
// (the first time only) and, once allowed, yields the device token a push server sends to.
// Events arrive on the game thread between the game's own calls, never inside subscribe().

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rt {

struct RemoteNotification {
    std::string type = "notification";
    bool bubbles = false;
    bool cancelable = false;
    // The notification's data, key and value, in the order sent.
    std::vector<std::pair<std::string, std::string>> data;
};

struct NotificationStatus {
    std::string level;  // "status", "warning" or "error"
    std::string code;
};

class RemoteNotifier {
public:
    struct Handlers {
        std::function<void(const std::string& token)> token;
        std::function<void(const RemoteNotification&)> notification;
        std::function<void(const NotificationStatus&)> status;
    };

    virtual ~RemoteNotifier() = default;
    // Whether the system offers at least one notification style.
    virtual bool supported() const = 0;
    // One listener at a time; empty handlers stop listening.
    virtual void listen(Handlers handlers) = 0;
    // Asks for notifications with the default options; the answer comes as an event.
    virtual void subscribe() = 0;
};

}  // namespace rt
