#pragma once
// The notification service of a machine without a push service of its own: the player's
// answer and the device token are kept in a small file of the save folder, so the question
// comes once per folder and the same token comes back every time, as on a phone. How the
// player is asked is the backend's: a dialog on the desktop, a flag offscreen.

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "runtime/Log.hpp"
#include "runtime/Notifications.hpp"

namespace rt {

class LocalNotifier : public RemoteNotifier {
public:
    // The player's answer: true allows, false refuses, nothing when they could not be asked
    // (then they are asked again at the next subscription).
    using Ask = std::function<std::optional<bool>()>;

    static constexpr const char* FILE_NAME = "notifications.json";

    LocalNotifier(Log& log, std::string saveDir, Ask ask, bool supported = true);

    bool supported() const override { return supported_; }
    void listen(Handlers handlers) override { handlers_ = std::move(handlers); }
    void subscribe() override;

    // Runs between frames: answers a pending subscription (asking the player when this
    // folder has no answer yet) and delivers what is queued.
    void poll();
    // A notification as if a push server had sent one; delivered at the next poll().
    void arrive(RemoteNotification notification);

private:
    struct Kept {
        std::optional<bool> allowed;
        std::string token;
    };
    Kept load() const;
    void save(const Kept& kept) const;
    void answer();

    Log& log_;
    std::string path_;
    Ask ask_;
    bool supported_;
    Handlers handlers_;
    bool pending_ = false;
    std::deque<RemoteNotification> arrived_;
};

// A new device token: 32 random bytes as 64 lower-case hexadecimal digits.
std::string newDeviceToken();

}  // namespace rt
