// A window resized to a shape looks as one launched at that shape, on every screen, and keeps
// what the player was doing.
#include <SDL2/SDL_image.h>

#include <functional>

#include "../factory_screen/FactoryFixture.hpp"

namespace {

struct Shape {
    int w, h;
};

std::string named(Shape s) {
    return std::to_string(s.w) + "x" + std::to_string(s.h);
}

class Resize : public FactoryTest {
protected:
    // The visible area's pixels after `before` on the factory screen, launched at `launch`
    // and, when given, resized to `resized` after it.
    std::vector<uint32_t> picture(Shape launch, std::optional<Shape> resized,
                                  const std::function<void()>& before) {
        rt::DeviceInfo device;
        device.screenWidth = launch.w;
        device.screenHeight = launch.h;
        device.os = "Android";
        startFactory(device);
        before();
        runtime->runFrames(3);
        if (resized) runtime->resize(resized->w, resized->h);
        runtime->runFrames(3);
        return pixels();
    }

    std::vector<uint32_t> pixels() {
        std::string file = (saveDir / "shot.png").string();
        EXPECT_TRUE(runtime->screenshot(file));
        SDL_Surface* png = IMG_Load(file.c_str());
        SDL_Surface* argb =
            png ? SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        SDL_FreeSurface(png);
        std::vector<uint32_t> out;
        if (!argb) return out;
        out.push_back(static_cast<uint32_t>(argb->w));
        for (int y = 0; y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x)
                out.push_back(reinterpret_cast<const uint32_t*>(
                                  static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch)[x] &
                              0xFFFFFF);
        SDL_FreeSurface(argb);
        return out;
    }

    static long differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        if (a.size() != b.size() || a.empty() || a[0] != b[0]) return -1;
        long n = 0;
        for (size_t i = 1; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    }

    void drag(double fromY, double toY) {
        down(320, fromY);
        for (double y = fromY; y >= toY; y -= 10) runtime->pointerMove({320, y});
        up(320, toY);
    }
};

// Shapes as the player drags a window: wider, taller, and back to the stage's.
const std::pair<Shape, Shape> RESIZES[] = {
    {{640, 960}, {1600, 900}},   {{640, 960}, {1080, 2340}}, {{1600, 900}, {640, 1136}},
    {{1080, 2340}, {1280, 720}}, {{1280, 720}, {640, 960}},
};

}  // namespace

TEST_F(Resize, EachScreenLooksAsLaunchedAtTheNewShape) {
    struct Screen {
        const char* name;
        std::function<void()> before;
    };
    const Screen screens[] = {
        // The lists scrolled part way, which the resize keeps.
        {"factory", [this] { drag(700, 520); }},
        {"shop",
         [this] {
             main->toShop();
             passGate();
             drag(700, 560);
         }},
        {"records",
         [this] {
             main->toData();
             passGate();
         }},
    };
    for (const auto& [from, to] : RESIZES) {
        for (const Screen& s : screens) {
            SCOPED_TRACE(std::string(s.name) + " " + named(from) + " resized to " + named(to));
            std::vector<uint32_t> launched = picture(to, std::nullopt, s.before);
            std::vector<uint32_t> resized = picture(from, to, s.before);
            EXPECT_EQ(differing(launched, resized), 0);
        }
    }
}
