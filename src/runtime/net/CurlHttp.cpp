#include "runtime/net/CurlHttp.hpp"

#include <curl/curl.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/net/WebAddress.hpp"

namespace rt {

namespace {

using Finished = std::vector<std::pair<HttpRequestId, HttpResult>>;

// How long the worker sleeps when nothing happens; curl's own timers and wake-ups cut it short.
constexpr int IDLE_WAIT_MS = 1000;
constexpr int ERROR_BACKOFF_MS = 10;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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
    CURLM* multi_ = nullptr;

    std::mutex mutex_;
    std::vector<Job> toStart_;
    std::vector<HttpRequestId> toCancel_;
    bool stopping_ = false;
    Finished finished_;

    // Worker thread only.
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
    std::thread thread_;
};

CurlHttp::Worker::Worker(Log& log, const CurlHttpOptions& options) : log_(log), options_(options) {
    initCurlOnce();
    const curl_version_info_data* version = curl_version_info(CURLVERSION_NOW);
    if ((version->features & CURL_VERSION_ASYNCHDNS) == 0) {
        log_.warn("http: libcurl resolves names synchronously; lookups may delay other requests");
    }
    multi_ = curl_multi_init();
    if (multi_ == nullptr) {
        log_.error("http: could not create the curl multi handle; every request will fail");
        return;
    }
    thread_ = std::thread([this] { run(); });
}

CurlHttp::Worker::~Worker() {
    if (multi_ == nullptr) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    thread_.join();
    curl_multi_cleanup(multi_);
}

void CurlHttp::Worker::start(HttpRequestId id, const std::string& url) {
    if (multi_ == nullptr) {
        report(id, PendingRequests::networkError("http client unavailable"));
        return;
    }
    {
        std::lock_guard lock(mutex_);
        toStart_.push_back(Job{id, url});
    }
    curl_multi_wakeup(multi_);
}

void CurlHttp::Worker::cancel(HttpRequestId id) {
    if (multi_ == nullptr) return;
    {
        std::lock_guard lock(mutex_);
        toCancel_.push_back(id);
    }
    curl_multi_wakeup(multi_);
}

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
    while (applyOrders()) {
        int running = 0;
        curl_multi_perform(multi_, &running);
        collectDone();
        // A failing wait would otherwise turn this loop into a busy spin.
        if (curl_multi_poll(multi_, nullptr, 0, IDLE_WAIT_MS, nullptr) != CURLM_OK) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ERROR_BACKOFF_MS));
        }
    }
    while (!transfers_.empty()) drop(transfers_.begin()->first);
}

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
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr || !configure(*transfer) ||
        curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
        log_.error("http: could not start GET " + addressForLog(job.url));
        if (transfer->easy != nullptr) curl_easy_cleanup(transfer->easy);
        report(job.id, PendingRequests::networkError("could not start the request"));
        return;
    }
    transfers_.emplace(job.id, std::move(transfer));
}

bool CurlHttp::Worker::configure(Transfer& transfer) {
    CURL* easy = transfer.easy;
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str()) == CURLE_OK;
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Signals would hit whichever thread; the threaded resolver needs none.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(options_.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.totalTimeout.count()));
    // Refuses a declared oversize body up front; onBody catches the undeclared ones.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxBody));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
#if LIBCURL_VERSION_NUM >= 0x075700
    // Aborting during a lookup must not wait for the resolver thread to finish.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
    if (!options_.userAgent.empty()) {
        curl_easy_setopt(easy, CURLOPT_USERAGENT, options_.userAgent.c_str());
    }
    return ok;
}

size_t CurlHttp::Worker::onBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (bytes > transfer.maxBody - transfer.body.size()) {
        transfer.tooLarge = true;
        return 0;  // anything but `bytes` aborts the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
}

void CurlHttp::Worker::collectDone() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        if (transfer == nullptr) continue;
        HttpResult result = resultOf(*transfer, message->data.result);
        if (result.networkError) {
            log_.info("http: GET " + addressForLog(transfer->url) + " failed: " + result.error);
        }
        HttpRequestId id = transfer->id;
        drop(id);
        report(id, std::move(result));
    }
}

HttpResult CurlHttp::Worker::resultOf(Transfer& transfer, CURLcode code) const {
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        return PendingRequests::networkError("response body larger than " +
                                             std::to_string(transfer.maxBody) + " bytes");
    }
    if (code != CURLE_OK) {
        return PendingRequests::networkError(
            transfer.errorText[0] != '\0' ? transfer.errorText : curl_easy_strerror(code));
    }
    HttpResult result;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    result.body = std::move(transfer.body);
    return result;
}

void CurlHttp::Worker::drop(HttpRequestId id) {
    auto found = transfers_.find(id);
    if (found == transfers_.end()) return;
    curl_multi_remove_handle(multi_, found->second->easy);
    curl_easy_cleanup(found->second->easy);
    transfers_.erase(found);
}

CurlHttp::CurlHttp(Log& log, CurlHttpOptions options)
    : log_(log), worker_(std::make_unique<Worker>(log, options)) {}

// Out of line so Worker is complete where it is destroyed.
CurlHttp::~CurlHttp() = default;

HttpRequestId CurlHttp::get(const std::string& url, std::function<void(const HttpResult&)> done) {
    HttpRequestId id = pending_.add(std::move(done));
    if (pending_.refuseBadAddress(id, url, log_)) return id;
    worker_->start(id, url);
    return id;
}

void CurlHttp::cancel(HttpRequestId id) {
    if (pending_.cancel(id)) worker_->cancel(id);
}

void CurlHttp::poll() {
    for (auto& [id, result] : worker_->takeFinished()) pending_.finish(id, std::move(result));
    pending_.deliver();
}

}  // namespace rt
