// The window's pixels put through a shared image without a round trip: what the X server
// holds afterwards is exactly the regions shown, the image follows the window's size, and
// showing a frame allocates nothing.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <memory>

#include "AllocCounter.hpp"
#include "runtime/Log.hpp"
#include "runtime/sdl/X11Output.hpp"

namespace {

class X11Window : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("t", 0, 0, 64, 48, SDL_WINDOW_SHOWN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        display = info.info.x11.display;
        xwindow = info.info.x11.window;
        settle();
        output = rt::X11Output::create(window, log);
        ASSERT_NE(output, nullptr) << "Xvfb shares memory with local clients";
    }
    void TearDown() override {
        output.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Lets the server map or resize the window and SDL hear of it.
    void settle() {
        XSync(display, False);
        SDL_PumpEvents();
        XSync(display, False);
        SDL_PumpEvents();
    }

    static void fill(SDL_Surface* s, const SDL_Rect& r, uint32_t salt) {
        for (int y = r.y; y < r.y + r.h; ++y) {
            auto* row =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
            for (int x = r.x; x < r.x + r.w; ++x)
                row[x] = (static_cast<uint32_t>(x * 3 + salt) & 0xFF) << 16 |
                         (static_cast<uint32_t>(y * 5) & 0xFF) << 8 | salt;
        }
    }

    // The window's pixels as the server has them (XGetImage waits for every put before it).
    uint32_t serverPixel(XImage* image, int x, int y) {
        return static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    }
    XImage* serverImage(int w, int h) {
        return XGetImage(display, xwindow, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                         AllPlanes, ZPixmap);
    }

    rt::Log log{rt::LogLevel::Warn};
    SDL_Window* window = nullptr;
    Display* display = nullptr;
    Window xwindow = 0;
    std::unique_ptr<rt::X11Output> output;
};

TEST_F(X11Window, TheServerHoldsExactlyTheRegionsShown) {
    SDL_Surface* s = output->surface();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->w, 64);
    ASSERT_EQ(s->h, 48);
    SDL_Rect all{0, 0, 64, 48};
    fill(s, all, 0x11);
    ASSERT_TRUE(output->show(&all, 1));
    // Two regions changed and shown, as the presenter does (the server may read the image
    // after they were written: it then shows them early, and the same either way).
    const SDL_Rect shown[] = {{3, 4, 10, 7}, {40, 30, 24, 18}};
    for (const SDL_Rect& r : shown) fill(s, r, 0x77);
    ASSERT_TRUE(output->show(shown, 2));
    XImage* image = serverImage(64, 48);
    ASSERT_NE(image, nullptr);
    int wrong = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            SDL_Point p{x, y};
            bool inside = SDL_PointInRect(&p, &shown[0]) || SDL_PointInRect(&p, &shown[1]);
            uint32_t salt = inside ? 0x77 : 0x11;
            uint32_t want = (static_cast<uint32_t>(x * 3 + salt) & 0xFF) << 16 |
                            (static_cast<uint32_t>(y * 5) & 0xFF) << 8 | salt;
            if (serverPixel(image, x, y) != want) ++wrong;
        }
    XDestroyImage(image);
    EXPECT_EQ(wrong, 0);
}

TEST_F(X11Window, ShowingAllocatesNothingAndTheImageFollowsTheWindowsSize) {
    SDL_Surface* s = output->surface();
    ASSERT_NE(s, nullptr);
    SDL_Rect part{8, 8, 16, 16};
    output->show(&part, 1);
    const uint64_t before = testsupport::threadAllocationCount();
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(output->surface(), s);
        fill(s, part, static_cast<uint32_t>(i));
        output->show(&part, 1);
    }
    EXPECT_EQ(testsupport::threadAllocationCount() - before, 0u);
    EXPECT_EQ(output->imagesMade(), 1);

    SDL_SetWindowSize(window, 100, 30);
    settle();
    SDL_Surface* resized = output->surface();
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(resized->w, 100);
    EXPECT_EQ(resized->h, 30);
    EXPECT_EQ(output->imagesMade(), 2);
    SDL_Rect all{0, 0, 100, 30};
    fill(resized, all, 0x42);
    ASSERT_TRUE(output->show(&all, 1));
    XImage* image = serverImage(100, 30);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(serverPixel(image, 99, 29), (static_cast<uint32_t>(99 * 3 + 0x42) & 0xFF) << 16 |
                                              (static_cast<uint32_t>(29 * 5) & 0xFF) << 8 | 0x42);
    XDestroyImage(image);
}

}  // namespace
