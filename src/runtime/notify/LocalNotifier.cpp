/*
 * Answers notification subscriptions from a saved decision, or asks the player and saves the
 * reply. subscribe() and arrive() just note what is wanted; poll() does the work, so the handlers
 * run from there. An unsettled subscription goes from answer() through ask_ to reply_, which
 * poll() hands to take() for saving and delivery. An allowed answer carries a random token that is
 * kept in the file and reused by later subscriptions.
 */
#include "runtime/notify/LocalNotifier.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "runtime/notify/SystemAlert.hpp"
#include "runtime/store/DurableFile.hpp"

namespace rt {

namespace {

constexpr size_t MAX_FILE_BYTES = 4096;
constexpr size_t TOKEN_BYTES = 32;

bool isToken(const std::string& token) {
    if (token.size() != TOKEN_BYTES * 2) return false;
    for (char c : token)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The token lets anyone send to this device: the file is the player's alone from its first
// byte on, and replaces the old one whole.
std::string writePrivate(const std::string& path, const std::string& text) {
    // The temporary file sits beside the target, so rename() stays within one file system and
    // swaps the files in one step.
    std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return std::strerror(errno);
    // open() applies its mode only to a file it creates, so a leftover .tmp would keep its old
    // permissions without fchmod(). fsync() comes before the rename so that the new name does not
    // stand for data still unwritten.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
              ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
              ::fsync(fd) == 0;
    // Read before close(), which may change errno.
    std::string error = ok ? "" : std::strerror(errno);
    ::close(fd);
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) error = std::strerror(errno);
    if (!error.empty()) ::unlink(temp.c_str());
    return error;
}

}  // namespace

std::string newDeviceToken() {
    std::random_device device;
    std::uniform_int_distribution<int> byte(0, 255);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string token;
    for (size_t i = 0; i < TOKEN_BYTES; ++i) {
        int b = byte(device);
        // High half first: 167 gives HEX[10] and HEX[7], "a7". The 32 bytes make the 64 digits
        // isToken() expects.
        token += HEX[b >> 4];
        token += HEX[b & 15];
    }
    return token;
}

LocalNotifier::LocalNotifier(Log& log, std::string saveDir, Ask ask, bool supported)
    : log_(log),
      path_((std::filesystem::path(saveDir) / FILE_NAME).string()),
      ask_(std::move(ask)),
      supported_(supported) {}

LocalNotifier::~LocalNotifier() = default;

// Replies before it returns, so the poll() that asked also takes the answer. An empty function
// counts as no answer.
LocalNotifier::Ask LocalNotifier::askAtOnce(std::function<std::optional<bool>()> answer) {
    return [answer = std::move(answer)](const Answer& reply) {
        reply(answer ? answer() : std::nullopt);
    };
}

// Keeps a reference to `alert`, which must outlive the returned Ask. Any language starting with
// "ja", such as "ja-JP", gets the Japanese text, the rest English.
LocalNotifier::Ask LocalNotifier::askWithAlert(SystemAlert& alert, std::string app,
                                               std::string language) {
    return [&alert, app = std::move(app), language = std::move(language)](Answer reply) {
        // The question of a phone's system, in its words.
        const bool ja = language.rfind("ja", 0) == 0;
        SystemAlert::Content content;
        if (ja) {
            content.title = "\u201c" + app + "\u201dは通知を送信します。よろしいですか？";
            content.message =
                "通知方法は、テキスト、サウンド、アイコンバッジが利用できる可能性があります。"
                "通知方法は\u201c設定\u201dで設定できます。";
            content.left = {"deny_btn", "許可しない"};
            content.right = {"allow_btn", "許可"};
        } else {
            content.title = "\u201c" + app + "\u201d Would Like to\nSend You Notifications";
            // The text breaks anywhere, as Japanese does: English lines are broken here.
            content.message =
                "Notifications may include alerts,\nsounds and icon badges. These can\nbe "
                "configured in Settings.";
            content.left = {"deny_btn", "Don't Allow"};
            content.right = {"allow_btn", "Allow"};
        }
        // Button 1 means allowed; any other number is a refusal.
        alert.show(std::move(content),
                   [reply = std::move(reply)](int button) { reply(button == 1); });
    };
}

// Several calls before one poll() merge into a single answer.
void LocalNotifier::subscribe() {
    pending_ = true;
}

void LocalNotifier::arrive(RemoteNotification notification) {
    arrived_.push_back(std::move(notification));
}

void LocalNotifier::poll() {
    if (pending_) {
        pending_ = false;
        answer();
    }
    if (reply_) {
        std::optional<bool> reply = *reply_;
        // The state is cleared before take() runs the handlers, so a subscribe() made from one of
        // them can lead to a new question.
        reply_.reset();
        asking_ = false;
        take(reply);
    }
    while (!arrived_.empty()) {
        // Taken off the queue before the handler runs, so the handler may call arrive(); what it
        // adds is delivered in this same loop.
        RemoteNotification n = std::move(arrived_.front());
        arrived_.pop_front();
        if (handlers_.notification) handlers_.notification(n);
    }
}

void LocalNotifier::answer() {
    Kept kept = load();
    // Tests whether an answer exists, not whether it is yes: a saved refusal is delivered too,
    // without asking again.
    if (kept.allowed) {
        deliver(kept);
        return;
    }
    // One question at a time: its answer serves every subscription made meanwhile.
    if (asking_) return;
    if (!ask_) {
        take(std::nullopt);
        return;
    }
    asking_ = true;
    log_.info("notifications: asking the player");
    // The reply may come after this object is gone, for instance from an alert still open; lock()
    // then fails and the reply is ignored. A live one just stores it for poll().
    std::weak_ptr<LocalNotifier*> self = self_;
    ask_([self](std::optional<bool> reply) {
        if (auto alive = self.lock()) (*alive)->reply_ = reply;
    });
}

void LocalNotifier::take(std::optional<bool> reply) {
    // Nothing is saved here, so the next subscription asks again.
    if (!reply) {
        if (handlers_.status) handlers_.status({"warning", "NotAsked"});
        return;
    }
    log_.info(std::string("notifications: the player ") + (*reply ? "allowed" : "refused") +
              " them");
    Kept kept;
    kept.allowed = reply;
    if (*reply) kept.token = newDeviceToken();
    // A failed save is merely logged, and the player's answer still holds for this delivery.
    save(kept);
    deliver(kept);
}

// `allowed` must hold a value, as it is dereferenced unchecked; answer() and take() both see to
// that.
void LocalNotifier::deliver(const Kept& kept) {
    if (!*kept.allowed) {
        if (handlers_.status) handlers_.status({"status", "Denied"});
        return;
    }
    if (handlers_.token) handlers_.token(kept.token);
}

// A missing, unreadable or damaged file gives a Kept without `allowed`, which answer() takes as
// not yet asked.
LocalNotifier::Kept LocalNotifier::load() const {
    DurableFile::ReadResult read = DurableFile::read(path_, MAX_FILE_BYTES);
    if (read.status == DurableFile::ReadStatus::Missing) return {};
    if (read.status == DurableFile::ReadStatus::Failed) {
        log_.warn("notifications: cannot read " + path_ + ": " + read.error + "; asking again");
        return {};
    }
    // With exceptions turned off, bad JSON yields a discarded value that fails is_object() below.
    nlohmann::json j = nlohmann::json::parse(read.bytes, nullptr, false);
    Kept kept;
    if (j.is_object() && j.contains("allowed") && j["allowed"].is_boolean()) {
        kept.allowed = j["allowed"].get<bool>();
        if (j.contains("token") && j["token"].is_string()) kept.token = j["token"];
    }
    // A refusal needs no token: {"allowed":false} stands, while {"allowed":true,"token":"ab"}
    // counts as damaged because 2 digits are not 64.
    if (!kept.allowed || (*kept.allowed && !isToken(kept.token))) {
        log_.warn("notifications: " + path_ + " is damaged; asking again");
        return {};
    }
    return kept;
}

// Needs `allowed` set. The token is written for a yes alone, matching what load() demands.
void LocalNotifier::save(const Kept& kept) const {
    nlohmann::json j = {{"allowed", *kept.allowed}};
    if (*kept.allowed) j["token"] = kept.token;
    std::string error =
        DurableFile::makeFolder(std::filesystem::path(path_).parent_path().string());
    if (error.empty()) error = writePrivate(path_, j.dump() + "\n");
    if (!error.empty())
        log_.warn("notifications: cannot keep the answer in " + path_ + ": " + error);
}

}  // namespace rt
