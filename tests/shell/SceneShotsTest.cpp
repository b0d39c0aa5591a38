// A fixed set of scenes, drawn offscreen on a 2:3 and a taller screen, must keep the very
// pixels of the committed digests: a change of structure must not change the picture.
//
// When the look changes on purpose, regenerate the digests and commit them:
//   make scene-shots        (or MORUNDA_SHOTS_UPDATE=1 ctest --preset dev -R SceneShots)
// MORUNDA_SHOT_DIR=DIR (make scene-shots SHOT_DIR=DIR) keeps the pictures there to look at (a
// mismatch always keeps its own).
#include <SDL2/SDL_image.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "../factory_fever/FeverFixture.hpp"
#include "factory/GameScene.hpp"

namespace {

// SHA-256 of the RGB of every pixel, with the picture's size in front.
std::string pixelDigest(const std::string& png) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return "unreadable";
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!s) return "unconvertible";
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
    const int32_t size[2] = {s->w, s->h};
    EVP_DigestUpdate(ctx, size, sizeof size);
    for (int y = 0; y < s->h; ++y)
        EVP_DigestUpdate(ctx, static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                         static_cast<size_t>(s->w) * 3);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx, md, &len);
    EVP_MD_CTX_free(ctx);
    SDL_FreeSurface(s);
    std::string hex;
    char byte[3];
    for (unsigned int i = 0; i < len; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", md[i]);
        hex += byte;
    }
    return hex;
}

std::map<std::string, std::string> readDigests(const std::string& file) {
    std::map<std::string, std::string> digests;
    std::ifstream in(file);
    std::string name, digest;
    while (in >> name >> digest) digests[name] = digest;
    return digests;
}

class SceneShots : public FeverTest {
public:
    // A game under way with most floors open and stocked, and grains for the cheap ones only,
    // so that some buy buttons are darkened and some are not; then the factory screen.
    void startStocked(rt::DeviceInfo device) {
        start(device);
        Economy& e = main->economy;
        e.gameStartFlg = 1;
        e.tutoFlg = 7;
        for (int32_t i = 0; i < 9; ++i) {
            SaveArray::set(e.floorOpenFlgArray, i, 1);
            SaveArray::set(e.souchiNumArray, i, 10 + 4 * i);
        }
        e.tapCount = 1200;
        e.culcAllMps();
        e.money = 5e6;
        main->toGame();
        passGate();
        runtime->runFrames(2);  // the offline calculation: overlay, then earnings
    }
    void restingFactory(rt::DeviceInfo device) {
        startStocked(device);
        runtime->runFrames(24);
    }
    // Taps on the bar with their grains and numbers in flight, the list scrolled part way.
    void busyFactory(rt::DeviceInfo device) {
        restingFactory(device);
        for (int i = 0; i < 12; ++i) {
            tapObject(*scene().chara_field.tapClip());
            runtime->runFrames(1);
        }
        down(320, 700);
        for (int y = 690; y >= 520; y -= 10) runtime->pointerMove({320, double(y)});
        up(320, 520);
        runtime->runFrames(1);
    }
    // Two layers of the wall knocked down, grains falling.
    void feverPlay(rt::DeviceInfo device) {
        startStocked(device);
        startPlay();
        for (int pass = 0; pass < 2; ++pass) {
            fieldDown(2, 243);
            runtime->runFrames(1);
            fieldMove(320, 243);
            runtime->runFrames(1);
            fieldMove(638, 243);
            runtime->runFrames(1);
            fieldUp(638, 243);
        }
        runtime->runFrames(6);
    }
    void feverResult(rt::DeviceInfo device) {
        feverPlay(device);
        runClockOut();
        countUpResult();
    }
    void shopWithPopup(rt::DeviceInfo device) {
        startStocked(device);
        main->toShop();
        passGate();
        runtime->runFrames(2);
        rt::Point p = centreOf(screenChild<rt::DisplayObject>("floorArray[0].item_icon1"));
        tapAt(p);
        runtime->runFrames(6);
    }
    void records(rt::DeviceInfo device) {
        startStocked(device);
        main->economy.lastFeverTime = runtime->clock().wallMs();
        main->toData();
        passGate();
        runtime->runFrames(3);
    }
    // A quiet minute on the factory screen.
    void idlePopup(rt::DeviceInfo device) {
        restingFactory(device);
        runtime->pointerMove({1, 1});
        runtime->runFrames(1441 + 12);
    }
};

struct Scene {
    const char* name;
    void (SceneShots::*play)(rt::DeviceInfo);
};

const Scene SCENES[] = {
    {"factory_rest", &SceneShots::restingFactory}, {"factory_busy", &SceneShots::busyFactory},
    {"fever_play", &SceneShots::feverPlay},        {"fever_result", &SceneShots::feverResult},
    {"shop_popup", &SceneShots::shopWithPopup},    {"records", &SceneShots::records},
    {"idle_popup", &SceneShots::idlePopup},
};

}  // namespace

TEST_F(SceneShots, EveryScenesPixelsMatchTheCommittedDigests) {
    const bool update = std::getenv("MORUNDA_SHOTS_UPDATE") != nullptr;
    const char* keep = std::getenv("MORUNDA_SHOT_DIR");
    std::filesystem::path dir = keep ? std::filesystem::path(keep)
                                     : std::filesystem::temp_directory_path() /
                                           ("scene_shots_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::map<std::string, std::string> expected = readDigests(MORUNDA_SCENE_DIGESTS);
    std::ostringstream written;
    for (auto [w, h] : {std::pair{640, 960}, std::pair{640, 1136}}) {
        for (const Scene& s : SCENES) {
            std::string name =
                std::string(s.name) + "_" + std::to_string(w) + "x" + std::to_string(h);
            SCOPED_TRACE(name);
            rt::DeviceInfo device;
            device.screenWidth = w;
            device.screenHeight = h;
            (this->*s.play)(device);
            ASSERT_FALSE(HasFatalFailure());
            std::filesystem::path png = dir / (name + ".png");
            ASSERT_TRUE(runtime->screenshot(png.string()));
            std::string digest = pixelDigest(png.string());
            written << name << " " << digest << "\n";
            if (update) continue;
            EXPECT_EQ(digest, expected[name]) << "the picture is kept in " << png;
            if (!keep && digest == expected[name]) std::filesystem::remove(png);
        }
    }
    if (update) {
        std::ofstream(MORUNDA_SCENE_DIGESTS) << written.str();
        std::printf("wrote %s\n", MORUNDA_SCENE_DIGESTS);
    }
    if (!keep) {
        std::error_code ec;
        std::filesystem::remove(dir, ec);  // only when empty: mismatches stay to look at
    }
}
