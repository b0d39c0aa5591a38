#include "runtime/web/WebEngineViews.hpp"

#include <dlfcn.h>

#include <cstdlib>

#include "runtime/net/WebAddress.hpp"

#ifndef RT_WEB_MODULE
#define RT_WEB_MODULE "morunda_webkit.so"
#endif

namespace rt {

// A view of the program's side: the engine's own view once the module runs, and until then
// what the owner asked for.
class EngineView : public WebView {
public:
    explicit EngineView(Log& log) : log_(log) {}

    void setViewport(std::optional<Rect> viewport) override {
        viewport_ = viewport;
        if (inner_) inner_->setViewport(viewport);
    }
    std::optional<Rect> viewport() const override { return viewport_; }

    bool loadURL(const std::string& url) override {
        if (failed_ || refuseWebAddress(url, log_, "web view")) return false;
        if (inner_) return inner_->loadURL(url);
        pending_ = url;
        return true;
    }
    void stop() override {
        pending_.clear();
        if (inner_) inner_->stop();
    }
    std::string location() const override { return inner_ ? inner_->location() : std::string(); }
    std::string title() const override { return inner_ ? inner_->title() : std::string(); }
    const WebPixels* pixels() const override { return inner_ ? inner_->pixels() : nullptr; }
    void touch(TouchType type, Point inView) override {
        if (inner_) inner_->touch(type, inView);
    }

    void attach(std::shared_ptr<WebView> inner) {
        inner_ = std::move(inner);
        // The inner view dies with this one, so `this` outlives its callbacks.
        inner_->onComplete = [this] {
            if (onComplete) onComplete();
        };
        inner_->onError = [this](const std::string& e) {
            if (onError) onError(e);
        };
        inner_->onLocationChanging = [this](LocationChange& c) {
            if (onLocationChanging) onLocationChanging(c);
        };
        if (viewport_) inner_->setViewport(viewport_);
        if (!pending_.empty()) inner_->loadURL(pending_);
        pending_.clear();
    }

    // No engine: a waiting load fails now (from the pump), later ones are refused.
    void noEngine() {
        failed_ = true;
        if (pending_.empty()) return;
        pending_.clear();
        if (onError) onError("no web engine");
    }

private:
    Log& log_;
    std::optional<Rect> viewport_;
    std::string pending_;
    std::shared_ptr<WebView> inner_;
    bool failed_ = false;
};

WebEngineViews::WebEngineViews(Log& log, std::string modulePath, WebProcessBudget budget)
    : log_(log), modulePath_(std::move(modulePath)), budget_(budget) {
    if (modulePath_.empty()) {
        const char* env = std::getenv("MORUNDA_WEB_MODULE");
        modulePath_ = env && *env ? env : RT_WEB_MODULE;
    }
    // Lines of the engine reach the log on the game thread, from its pumps.
    sink_ = [&log](LogLevel level, const std::string& line) { log.write(level, line); };
}

WebEngineViews::~WebEngineViews() {
    if (loader_.joinable()) loader_.join();
    views_.clear();
    engine_.reset();
    // The module stays loaded: views may still hold its objects, and GTK cannot be unloaded.
}

std::shared_ptr<WebView> WebEngineViews::create() {
    auto view = std::make_shared<EngineView>(log_);
    if (failed_) view->noEngine();
    if (engine_) view->attach(engine_->create());
    views_.push_back(view);
    return view;
}

void WebEngineViews::firstFrameShown() {
    firstFrame_ = true;
}

void WebEngineViews::startLoading() {
    loading_ = true;
    // The environment is set here, on the game thread, before anything else may read it.
    for (const auto& [name, value] : WEB_ENGINE_ENV) setenv(name, value, 1);
    std::string path = modulePath_;
    // Loading the libraries and starting GTK take tens of milliseconds: not on a frame. Every
    // later call into GTK and the engine is made from the game thread, once this one ended.
    loader_ = std::thread([this, path] {
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = dlerror();
            loadError_ = why ? why : "dlopen failed";
        } else if (auto prepare = reinterpret_cast<MorundaWebPrepareFn>(
                       dlsym(handle_, "morunda_web_prepare"))) {
            prepared_ = prepare();
        }
        loaded_.store(true, std::memory_order_release);
    });
}

void WebEngineViews::finishLoading() {
    loader_.join();
    loading_ = false;
    if (!handle_) return fail("cannot load the web engine module: " + loadError_);
    auto create = reinterpret_cast<MorundaWebCreateFn>(dlsym(handle_, "morunda_web_create"));
    if (!create) return fail("the web engine module has no entry point: " + modulePath_);
    if (!prepared_) return fail("GTK cannot start (no X display?)");
    engine_.reset(create(&sink_, &budget_));
    engine_->firstFrameShown();
    if (visible_) engine_->setVisibleArea(*visible_);
    for (auto& view : live()) view->attach(engine_->create());
}

void WebEngineViews::fail(const std::string& why) {
    failed_ = true;
    log_.warn("web views: " + why + ": ads stay empty");
    for (auto& view : live()) view->noEngine();
}

bool WebEngineViews::pump() {
    std::erase_if(views_, [](const auto& weak) { return weak.expired(); });
    if (failed_) return false;
    if (!engine_) {
        if (firstFrame_ && !loading_) startLoading();
        if (loading_ && loaded_.load(std::memory_order_acquire)) finishLoading();
        return loading_ || engine_ != nullptr;
    }
    return engine_->pump();
}

// Every frame draws through here: no list is built.
void WebEngineViews::forEachView(const std::function<void(WebView&)>& fn) {
    for (auto& weak : views_) {
        if (auto view = weak.lock()) fn(*view);
    }
}

void WebEngineViews::setVisibleArea(const Rect& area) {
    if (visible_ && sameRect(*visible_, area)) return;
    visible_ = area;
    if (engine_) engine_->setVisibleArea(area);
}

std::vector<std::shared_ptr<EngineView>> WebEngineViews::live() {
    std::vector<std::shared_ptr<EngineView>> out;
    for (auto& weak : views_) {
        if (auto view = weak.lock()) out.push_back(std::move(view));
    }
    return out;
}

}  // namespace rt
