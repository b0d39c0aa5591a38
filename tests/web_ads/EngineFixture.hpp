#pragma once
// Main on the offscreen runtime with the real web engine, frames paced in real time, talking
// to a morunda-portal of its own on 127.0.0.1.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "PortalProcess.hpp"
#include "ads/Appjisha.hpp"
#include "ads/Zengamen.hpp"
#include "app/Main.hpp"
#include "factory/GameScene.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"
#include "runtime/sys/RecordingBrowser.hpp"
#include "runtime/web/WebEngineViews.hpp"

class EngineTest : public ::testing::Test {
protected:
    // Ten seconds of frames at most for anything the engine should do at once.
    static constexpr int PATIENCE_FRAMES = 240;

    void TearDown() override {
        if (main) runtime->stage().removeChild(main.get());
        main.reset();
        runtime.reset();
        portal.reset();
        if (!saveDir.empty()) std::filesystem::remove_all(saveDir);
    }

    // The factory screen of a game under way; `fullScreenAd`: a later launch, which brings it;
    // `domain`: the ads' server, when not the portal.
    void startFactory(std::vector<std::string> portalArgs = {}, bool fullScreenAd = false,
                      rt::DeviceInfo device = {}, std::string domain = {}) {
        portal = std::make_unique<PortalProcess>(std::move(portalArgs));
        ASSERT_GT(portal->port(), 0) << "morunda-portal did not start";
        saveDir = std::filesystem::temp_directory_path() /
                  ("ads_engine_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(saveDir);
        rt::RuntimeOptions options;
        options.device = device;
        options.deviceGiven = true;
        options.saveDir = saveDir.string();
        options.logLevel = rt::LogLevel::Warn;
        options.realTimePace = true;
        options.webViews = [](rt::Log& log) { return std::make_unique<rt::WebEngineViews>(log); };
        runtime = std::make_unique<rt::OffscreenRuntime>(options);
        main = std::make_shared<Main>(
            runtime->platform(),
            AppConfig{domain.empty() ? portal->host() : domain, "127.0.0.1:9", 7});
        runtime->stage().addChild(main);
        main->economy.gameStartFlg = 1;
        main->economy.tutoFlg = 7;
        if (fullScreenAd) main->so.set("pushFirst", rt::Value(int32_t{1}));
        main->toGame();
        runtime->runFrames(12);  // the gate and the offline calculation
    }

    // Frames until `done` holds; false when it never did within `frames`.
    bool runUntil(const std::function<bool()>& done, int frames = PATIENCE_FRAMES) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            runtime->runFrames(1);
        }
        return done();
    }

    static bool shows(const rt::WebView& v) {
        auto r = v.viewport();
        return r && !r->empty() && r->y > -1000 && v.pixels();
    }

    GameScene& scene() { return dynamic_cast<GameScene&>(*main->currentScreen()); }

    void tapAt(rt::Point p) {
        runtime->pointerDown(p);
        runtime->runFrames(1);
        runtime->pointerUp(p);
    }
    void tapObject(const rt::DisplayObject& obj) {
        rt::Rect box = obj.stageBounds();
        tapAt({box.x + box.w / 2, box.y + box.h / 2});
    }

    // A pixel of one colour in a view, near the middle of them all, in stage units; nothing
    // when absent.
    static std::optional<rt::Point> findColour(const rt::WebView& v, uint32_t rgb) {
        const rt::WebPixels* px = v.pixels();
        if (!px) return std::nullopt;
        auto rowAt = [px](int y) {
            return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(px->data) +
                                                     static_cast<size_t>(y) * px->pitch);
        };
        double sx = 0, sy = 0;
        long n = 0;
        for (int y = 0; y < px->height; ++y) {
            const uint32_t* row = rowAt(y);
            for (int x = 0; x < px->width; ++x) {
                if ((row[x] & 0xffffffu) != rgb) continue;
                sx += x;
                sy += y;
                ++n;
            }
        }
        if (n == 0) return std::nullopt;
        // The pixel of that colour nearest the middle of them all: a centred page may have its
        // picture or text right at the middle.
        double cx = sx / n, cy = sy / n, best = -1;
        int bx = 0, by = 0;
        for (int y = 0; y < px->height; ++y) {
            const uint32_t* row = rowAt(y);
            for (int x = 0; x < px->width; ++x) {
                if ((row[x] & 0xffffffu) != rgb) continue;
                double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (best < 0 || d < best) best = d, bx = x, by = y;
            }
        }
        rt::Rect at = v.viewport().value_or(rt::Rect{});
        return rt::Point{at.x + bx, at.y + by};
    }

    // A screenshot of the visible area, kept when MORUNDA_SHOT_DIR names a folder.
    std::string screenshot(const std::string& name) {
        const char* dir = std::getenv("MORUNDA_SHOT_DIR");
        std::filesystem::path path =
            dir && *dir ? std::filesystem::path(dir) / name : saveDir / name;
        EXPECT_TRUE(runtime->screenshot(path.string()));
        return path.string();
    }

    // The colour at a point of a PNG as 0xRRGGBB.
    static uint32_t pngPixel(const std::string& path, int x, int y) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded) return 0xff000000u;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        uint32_t v = 0xff000000u;
        if (s && x >= 0 && y >= 0 && x < s->w && y < s->h)
            v = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xffffffu;
        SDL_FreeSurface(s);
        return v;
    }

    static bool near(uint32_t a, uint32_t b, int tolerance = 8) {
        for (int shift : {0, 8, 16}) {
            int ca = static_cast<int>((a >> shift) & 0xff),
                cb = static_cast<int>((b >> shift) & 0xff);
            if (std::abs(ca - cb) > tolerance) return false;
        }
        return true;
    }

    std::unique_ptr<PortalProcess> portal;
    std::filesystem::path saveDir;
    std::unique_ptr<rt::OffscreenRuntime> runtime;
    std::shared_ptr<Main> main;
};
