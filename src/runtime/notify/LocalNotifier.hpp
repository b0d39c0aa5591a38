#pragma once
// The notification service of a machine without a push service of its own: the player's
// answer and the device token are kept in a small file of the save folder, so the question
// comes once per folder and the same token comes back every time, as on a phone. How the
// player is asked is the backend's: a system alert drawn over the game (askWithAlert), or a
// flag offscreen. The question may stay up for many frames; the game goes on meanwhile.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/Log.hpp"
#include "runtime/Notifications.hpp"

namespace rt {

class SystemAlert;

class LocalNotifier : public RemoteNotifier {
public:
    // The player's answer: true allows, false refuses, nothing when they could not be asked
    // (then they are asked again at the next subscription).
    using Answer = std::function<void(std::optional<bool>)>;
    // Asks the player; the answer may come at once or frames later, on the game thread.
    using Ask = std::function<void(Answer)>;
    // An ask whose answer is known at once.
    static Ask askAtOnce(std::function<std::optional<bool>()> answer);
    // Asks with a system alert over the stage, in the device's language; `app` names the
    // app in the question. The alert must outlive the asks.
    static Ask askWithAlert(SystemAlert& alert, std::string app, std::string language);

    static constexpr const char* FILE_NAME = "notifications.json";

    LocalNotifier(Log& log, std::string saveDir, Ask ask, bool supported = true);
    ~LocalNotifier() override;
    LocalNotifier(const LocalNotifier&) = delete;
    LocalNotifier& operator=(const LocalNotifier&) = delete;

    bool supported() const override { return supported_; }
    void listen(Handlers handlers) override { handlers_ = std::move(handlers); }
    void subscribe() override;

    // Runs between frames: answers a pending subscription (asking the player when this
    // folder has no answer yet, once however many subscriptions wait), takes the player's
    // answer once it has come, and delivers what is queued.
    void poll();
    // True while the player has been asked and has not answered.
    bool asking() const { return asking_; }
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
    void take(std::optional<bool> reply);
    void deliver(const Kept& kept);

    Log& log_;
    std::string path_;
    Ask ask_;
    bool supported_;
    Handlers handlers_;
    bool pending_ = false;
    bool asking_ = false;
    // The player's answer, once it has come and until the next poll() takes it.
    std::optional<std::optional<bool>> reply_;
    // An answer that comes after this service has gone is dropped.
    std::shared_ptr<LocalNotifier*> self_ = std::make_shared<LocalNotifier*>(this);
    std::deque<RemoteNotification> arrived_;
};

// A new device token: 32 random bytes as 64 lower-case hexadecimal digits.
std::string newDeviceToken();

}  // namespace rt
