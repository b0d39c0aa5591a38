/*
 * Each view is a small state machine driven by hand: loadURL records an address and marks it
 * loading, then complete or fail ends the load, moves the address to the location and calls back.
 * The collection's pump does the same through the answer rule, asking it about each loading view.
 * The collection holds only weak pointers, so a view lives as long as somebody else keeps it.
 */
#include "runtime/offscreen/ScriptedWebViews.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/net/WebAddress.hpp"

namespace rt {

void ScriptedWebView::setViewport(std::optional<Rect> viewport) {
    viewport_ = viewport;
    if (painted_) paint();
}

bool ScriptedWebView::loadURL(const std::string& url) {
    // A refused address returns before any state changes, so a load already under way goes on.
    if (refuseWebAddress(url, log_, "web view")) return false;
    if (keepLoads_) loads_.push_back(url);
    // Room to spare: addresses that differ in a cache buster's length reuse the buffers.
    for (std::string* kept : {&pending_, &lastRequested_})
        if (kept->capacity() < url.size()) kept->reserve(url.size() + 16);
    pending_ = url;
    lastRequested_ = url;
    loading_ = true;
    return true;
}

void ScriptedWebView::stop() {
    pending_.clear();
    loading_ = false;
}

std::vector<std::string> ScriptedWebView::takeLoads() {
    std::vector<std::string> out;
    out.swap(loads_);
    return out;
}

bool ScriptedWebView::complete(const std::string& title) {
    if (!loading_) return false;
    location_ = pending_;
    title_ = title;
    // Clears pending_, so the location is copied first. The callback comes last: a load it starts
    // is not wiped here.
    stop();
    painted_ = true;
    paint();
    if (onComplete) onComplete();
    return true;
}

bool ScriptedWebView::fail(const std::string& error) {
    if (!loading_) return false;
    // The location moves on failure too, while the title and picture stay those of the last
    // completed page.
    location_ = pending_;
    stop();
    if (onError) onError(error);
    return true;
}

bool ScriptedWebView::navigate(const std::string& url, bool userGesture) {
    LocationChange change{url, userGesture};
    if (onLocationChanging) onLocationChanging(change);
    if (change.cancelled) return false;
    loadURL(url);
    return true;
}

void ScriptedWebView::touch(TouchType type, Point inView) {
    touches_.emplace_back(type, inView);
}

const WebPixels* ScriptedWebView::pixels() const {
    return painted_ && pixels_.data ? &pixels_ : nullptr;
}

// A pale plate with a darker rim, its tint taken from the address.
void ScriptedWebView::paint() {
    Rect area = viewport_.value_or(Rect{});
    int w = std::max(0, static_cast<int>(std::lround(area.w)));
    int h = std::max(0, static_cast<int>(std::lround(area.h)));
    plate_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    uint32_t hash = 2166136261u;
    for (unsigned char c : location_) hash = (hash ^ c) * 16777619u;
    // Each colour channel is 0xa0 plus at most 0x3f, so it ends at 0xdf and never carries into its
    // neighbour or the alpha.
    uint32_t fill = 0xff000000u | (0xa0a0a0u + (hash & 0x3f3f3fu));
    uint32_t rim = 0xff404040u;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            plate_[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                edge ? rim : fill;
        }
    }
    // Assigning the plate may move its memory, so the pointer is taken anew, and the version rises
    // with every paint. An empty viewport leaves null data, which pixels() reports as no picture.
    pixels_ = {plate_.empty() ? nullptr : plate_.data(), w, h, w * 4, pixels_.version + 1};
}

std::shared_ptr<WebView> ScriptedWebViews::create() {
    auto view = std::make_shared<ScriptedWebView>(log_);
    view->keepLoads(keepLoads_);
    views_.push_back(view);
    return view;
}

void ScriptedWebViews::keepLoads(bool on) {
    keepLoads_ = on;
    for (const auto& weak : views_)
        if (auto view = weak.lock()) view->keepLoads(on);
}

bool ScriptedWebViews::pump() {
    ++pumps_;
    std::erase_if(views_, [](const auto& weak) { return weak.expired(); });
    if (!rule_) return false;
    bool answered = false;
    // views() returns a list of owning pointers, so callbacks may create or release views during
    // the loop.
    for (const auto& view : views()) {
        if (!view->loading()) continue;
        std::optional<Answer> answer = rule_(view->pendingUrl());
        if (!answer) continue;
        // For a failed answer the title field carries the error text.
        if (answer->ok)
            view->complete(answer->title);
        else
            view->fail(answer->title);
        answered = true;
    }
    return answered;
}

// Every frame draws through here: no list is built.
void ScriptedWebViews::forEachView(const std::function<void(WebView&)>& fn) {
    // Walks the member list itself, so fn must not create views or pump.
    for (const auto& weak : views_) {
        if (auto view = weak.lock()) fn(*view);
    }
}

std::vector<std::shared_ptr<ScriptedWebView>> ScriptedWebViews::views() {
    std::vector<std::shared_ptr<ScriptedWebView>> out;
    for (const auto& weak : views_) {
        if (auto view = weak.lock()) out.push_back(std::move(view));
    }
    return out;
}

ScriptedWebView* ScriptedWebViews::find(std::string_view urlPart) {
    for (const auto& view : views()) {
        // The oldest match wins. The returned pointer owns nothing and lasts only while the view's
        // holder keeps it.
        if (view->lastRequested().find(urlPart) != std::string::npos) return view.get();
    }
    return nullptr;
}

}  // namespace rt
