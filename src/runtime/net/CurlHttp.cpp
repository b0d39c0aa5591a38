/*
 * Runs HTTP GETs on a worker thread and hands their outcomes back to the thread that calls poll().
 * get() registers the callback, then queues a job; the worker swaps the queues out, drives the
 * transfers through curl's multi handle and puts results in finished_, from where poll() passes
 * them to pending_ for delivery. The two threads meet in the members guarded by mutex_; the
 * callbacks stay with pending_, which the worker never touches. The worker opens libcurl before
 * taking jobs, and on stopping drops its transfers before it frees the multi handle.
 */
#include "runtime/net/CurlHttp.hpp"

#include <curl/curl.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/net/CurlLibrary.hpp"
#include "runtime/net/WebAddress.hpp"

namespace rt {

namespace {

using Finished = std::vector<std::pair<HttpRequestId, HttpResult>>;

// How long the worker sleeps when nothing happens; curl's own timers and wake-ups cut it short.
constexpr int IDLE_WAIT_MS = 1000;
constexpr int ERROR_BACKOFF_MS = 10;

}  // namespace

class CurlHttp::Worker {
public:
    Worker(Log& log, const CurlHttpOptions& options);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void start(HttpRequestId id, const std::string& url);
    void cancel(HttpRequestId id);
    Finished takeFinished();

private:
    struct Job {
        HttpRequestId id;
        std::string url;
    };
    // The easy handle keeps raw pointers to this object and its errorText, so it must stay at one
    // address until easyCleanup() has run.
    struct Transfer {
        HttpRequestId id = 0;
        std::string url;
        CURL* easy = nullptr;
        std::string body;
        size_t maxBody = 0;
        bool tooLarge = false;
        char errorText[CURL_ERROR_SIZE] = {};
    };

    static size_t onBody(char* data, size_t size, size_t count, void* user);

    void run();
    // Loads libcurl and makes the multi handle; false (every request failing) without them.
    bool open();
    // Rouses the worker from its wait; with mutex_ held, so the handle cannot go meanwhile.
    void wake();
    // Takes the game thread's orders; false once the worker must stop.
    bool applyOrders();
    void begin(const Job& job);
    bool configure(Transfer& transfer);
    void collectDone();
    HttpResult resultOf(Transfer& transfer, CURLcode code) const;
    void drop(HttpRequestId id);
    void report(HttpRequestId id, HttpResult result);

    Log& log_;
    CurlHttpOptions options_;
    // Set by the worker once open (under mutex_: the game thread wakes it through them).
    const CurlLibrary* curl_ = nullptr;
    // Written by the worker alone, which may therefore read it without the lock; another thread
    // needs mutex_.
    CURLM* multi_ = nullptr;

    std::mutex mutex_;
    // Once set it stays set: start() then fails requests itself, since no loop is left to drain
    // the queues.
    bool unavailable_ = false;
    std::vector<Job> toStart_;
    std::vector<HttpRequestId> toCancel_;
    bool stopping_ = false;
    Finished finished_;

    // Worker thread only.
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
    std::thread thread_;
};

CurlHttp::Worker::Worker(Log& log, const CurlHttpOptions& options) : log_(log), options_(options) {
    // Started in the body, when the other members are already constructed, because run() uses them
    // at once.
    thread_ = std::thread([this] { run(); });
}

CurlHttp::Worker::~Worker() {
    {
        // Setting the flag and waking under one lock means the worker cannot see stopping_ and
        // free the multi handle before wake() has finished with it.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wake();
    }
    thread_.join();
}

// Does nothing until open() has set multi_. A wake-up that arrives while the worker is not waiting
// is not lost: curl makes the next multiPoll() return at once.
void CurlHttp::Worker::wake() {
    if (multi_ != nullptr) curl_->multiWakeup(multi_);
}

bool CurlHttp::Worker::open() {
    std::string error;
    const CurlLibrary* curl = CurlLibrary::load(error);
    CURLM* multi = curl ? curl->multiInit() : nullptr;
    if (curl && !multi) error = "no multi handle";
    if (!multi) {
        log_.error("http: libcurl cannot start (" + error + "); every request will fail");
        std::vector<Job> waiting;
        {
            // The flag and the swap share one lock, so a job is either in `waiting` or refused by
            // start(), never stranded between them. The reports come after the block because
            // report() locks mutex_ itself, and it is not recursive.
            std::lock_guard lock(mutex_);
            unavailable_ = true;
            waiting.swap(toStart_);
        }
        for (const Job& job : waiting)
            report(job.id, PendingRequests::networkError("http client unavailable"));
        return false;
    }
    const curl_version_info_data* version = curl->versionInfo(CURLVERSION_NOW);
    if ((version->features & CURL_VERSION_ASYNCHDNS) == 0) {
        log_.warn("http: libcurl resolves names synchronously; lookups may delay other requests");
    }
    // Orders queued before this point found no handle to wake. They are still seen promptly, as
    // run() calls applyOrders() before its first wait.
    std::lock_guard lock(mutex_);
    curl_ = curl;
    multi_ = multi;
    return true;
}

void CurlHttp::Worker::start(HttpRequestId id, const std::string& url) {
    {
        std::lock_guard lock(mutex_);
        if (!unavailable_) {
            toStart_.push_back(Job{id, url});
            wake();
            return;
        }
    }
    report(id, PendingRequests::networkError("http client unavailable"));
}

void CurlHttp::Worker::cancel(HttpRequestId id) {
    std::lock_guard lock(mutex_);
    // Without a running loop nothing would empty toCancel_.
    if (unavailable_) return;
    toCancel_.push_back(id);
    wake();
}

// Swapping empties the list and releases the lock quickly, so callbacks later run without mutex_
// held and may call get() or cancel().
Finished CurlHttp::Worker::takeFinished() {
    std::lock_guard lock(mutex_);
    Finished taken;
    taken.swap(finished_);
    return taken;
}

void CurlHttp::Worker::report(HttpRequestId id, HttpResult result) {
    std::lock_guard lock(mutex_);
    finished_.emplace_back(id, std::move(result));
}

void CurlHttp::Worker::run() {
    if (!open()) return;
    while (applyOrders()) {
        int running = 0;
        curl_->multiPerform(multi_, &running);
        collectDone();
        // A failing wait would otherwise turn this loop into a busy spin.
        if (curl_->multiPoll(multi_, nullptr, 0, IDLE_WAIT_MS, nullptr) != CURLM_OK) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ERROR_BACKOFF_MS));
        }
    }
    while (!transfers_.empty()) drop(transfers_.begin()->first);
    // The transfers had to go first, since drop() still needs multi_. Clearing the member under
    // the lock keeps wake() from using a handle that is about to be freed.
    CURLM* multi = nullptr;
    {
        std::lock_guard lock(mutex_);
        std::swap(multi, multi_);
    }
    curl_->multiCleanup(multi);
}

// Both queues are taken under one lock, so a cancel is never handled before the start it belongs
// to. With get() giving 7 and cancel(7) before the worker wakes, starts and cancels both hold 7:
// begin() adds it, drop() removes it. When stopping, orders still queued are left without a
// result.
bool CurlHttp::Worker::applyOrders() {
    std::vector<Job> starts;
    std::vector<HttpRequestId> cancels;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        starts.swap(toStart_);
        cancels.swap(toCancel_);
    }
    // Starts first: a request cancelled right after get() is then found and dropped.
    for (const Job& job : starts) begin(job);
    for (HttpRequestId id : cancels) drop(id);
    return true;
}

void CurlHttp::Worker::begin(const Job& job) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = job.id;
    transfer->url = job.url;
    transfer->maxBody = options_.maxBodyBytes;
    transfer->easy = curl_->easyInit();
    if (transfer->easy == nullptr || !configure(*transfer) ||
        curl_->multiAddHandle(multi_, transfer->easy) != CURLM_OK) {
        log_.error("http: could not start GET " + addressForLog(job.url));
        // The handle never joined the multi handle here, so it needs no multiRemoveHandle(),
        // unlike in drop().
        if (transfer->easy != nullptr) curl_->easyCleanup(transfer->easy);
        report(job.id, PendingRequests::networkError("could not start the request"));
        return;
    }
    // Moving the unique_ptr leaves the Transfer itself in place, so the pointers given to curl in
    // configure() stay valid.
    transfers_.emplace(job.id, std::move(transfer));
}

// Returns whether curl accepted the URL. Must run before the handle is added to multi_, and with
// the Transfer already at its final address.
bool CurlHttp::Worker::configure(Transfer& transfer) {
    CURL* easy = transfer.easy;
    bool ok = curl_->easySetopt(easy, CURLOPT_URL, transfer.url.c_str()) == CURLE_OK;
    curl_->easySetopt(easy, CURLOPT_HTTPGET, 1L);
    // Signals would hit whichever thread; the threaded resolver needs none.
    curl_->easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_->easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_->easySetopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // easySetopt is variadic and converts nothing: curl reads these values as long and the size
    // limit as curl_off_t, hence the casts.
    curl_->easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                      static_cast<long>(options_.connectTimeout.count()));
    curl_->easySetopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.totalTimeout.count()));
    // Refuses a declared oversize body up front; onBody catches the undeclared ones.
    curl_->easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxBody));
    curl_->easySetopt(easy, CURLOPT_WRITEFUNCTION, &Worker::onBody);
    curl_->easySetopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_->easySetopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    // collectDone() gets from a finished handle back to its Transfer through this pointer.
    curl_->easySetopt(easy, CURLOPT_PRIVATE, &transfer);
#if LIBCURL_VERSION_NUM >= 0x075700
    // Aborting during a lookup must not wait for the resolver thread to finish.
    curl_->easySetopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
    if (!options_.userAgent.empty()) {
        curl_->easySetopt(easy, CURLOPT_USERAGENT, options_.userAgent.c_str());
    }
    return ok;
}

size_t CurlHttp::Worker::onBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    size_t bytes = size * count;
    // The body never exceeds maxBody, so the subtraction cannot wrap, while adding the sizes
    // could. With a limit of 1048576 and 1048000 bytes held, a chunk of 576 still fits and one of
    // 577 aborts.
    if (bytes > transfer.maxBody - transfer.body.size()) {
        // curl will report a mere write error for the abort; this flag lets resultOf() name the
        // real reason.
        transfer.tooLarge = true;
        return 0;  // anything but `bytes` aborts the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
}

void CurlHttp::Worker::collectDone() {
    int left = 0;
    while (CURLMsg* message = curl_->multiInfoRead(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_->easyGetinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        if (transfer == nullptr) continue;
        HttpResult result = resultOf(*transfer, message->data.result);
        if (result.networkError) {
            log_.info("http: GET " + addressForLog(transfer->url) + " failed: " + result.error);
        }
        // drop() frees the Transfer and the handle that `message` refers to, so the id is copied
        // first; the result already owns its body or error text.
        HttpRequestId id = transfer->id;
        drop(id);
        report(id, std::move(result));
    }
}

// Moves the body out of the transfer, so call it once, just before the drop.
HttpResult CurlHttp::Worker::resultOf(Transfer& transfer, CURLcode code) const {
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        return PendingRequests::networkError("response body larger than " +
                                             std::to_string(transfer.maxBody) + " bytes");
    }
    if (code != CURLE_OK) {
        // errorText starts zeroed and curl may leave it empty; the generic text for the code then
        // stands in.
        return PendingRequests::networkError(
            transfer.errorText[0] != '\0' ? transfer.errorText : curl_->easyStrerror(code));
    }
    // curl gives CURLE_OK for a 404 or 500 too, as CURLOPT_FAILONERROR is not set, so such answers
    // come through here with status and body.
    HttpResult result;
    // curl writes a long through this pointer, so an int would not do.
    long status = 0;
    curl_->easyGetinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    result.body = std::move(transfer.body);
    return result;
}

// Takes the id by value because run() passes the key of the very entry erased here. The handle
// goes before the Transfer it points into; an unknown id, such as one finished before its cancel
// arrived, is ignored.
void CurlHttp::Worker::drop(HttpRequestId id) {
    auto found = transfers_.find(id);
    if (found == transfers_.end()) return;
    curl_->multiRemoveHandle(multi_, found->second->easy);
    curl_->easyCleanup(found->second->easy);
    transfers_.erase(found);
}

CurlHttp::CurlHttp(Log& log, CurlHttpOptions options)
    : log_(log), worker_(std::make_unique<Worker>(log, options)) {}

// Out of line so Worker is complete where it is destroyed.
CurlHttp::~CurlHttp() = default;

HttpRequestId CurlHttp::get(const std::string& url, std::function<void(const HttpResult&)> done) {
    HttpRequestId id = pending_.add(std::move(done));
    // A refused address never reaches the worker; the id is still valid and its failure comes with
    // poll().
    if (pending_.refuseBadAddress(id, url, log_)) return id;
    worker_->start(id, url);
    return id;
}

void CurlHttp::cancel(HttpRequestId id) {
    if (pending_.cancel(id)) worker_->cancel(id);
}

void CurlHttp::poll() {
    // Results are queued before deliver(), so what the worker has finished by now reaches its
    // callback in this same call.
    for (auto& [id, result] : worker_->takeFinished()) pending_.finish(id, std::move(result));
    pending_.deliver();
}

}  // namespace rt
