#include "runtime/gfx/ImageVariants.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "GfxCanvas.hpp"
#include "runtime/gfx/BlitClass.hpp"

using gfxtest::SolidImages;

namespace {

constexpr uint32_t RED = 0xFFFF0000;
constexpr uint32_t BLUE = 0xFF0000FF;

// Stretched copies of one image, left half red and right half blue, on a software renderer.
class Variants {
public:
    Variants() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        variants = std::make_unique<rt::ImageVariants>(sdl_, log_, created);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, RED);
        SDL_Rect right{4, 0, 4, 4};
        SDL_FillRect(s, &right, BLUE);
        std::string file = (images_.dir() / "halves.png").string();
        IMG_SavePNG(s, file.c_str());
        SDL_FreeSurface(s);
        image = images_.library.add("halves", 8, 4, file);
    }
    ~Variants() {
        variants.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }

    SDL_Texture* draw(const void* owner, int w, int h, int blitClass = rt::BLIT_PLAIN,
                      uint64_t frame = 1) {
        int texW = 0, texH = 0;
        return variants->stretched(owner, *image, w, h, blitClass, frame, texW, texH);
    }

    static uint32_t texel(SDL_Texture* t, int x, int y) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) return 0;
        uint32_t p =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) + y * pitch)[x];
        SDL_UnlockTexture(t);
        return p;
    }

    // Another image of the same size, of one colour.
    const rt::ImageInfo* solid(const std::string& name, uint32_t argb) {
        return images_.make(name, 8, 4, argb);
    }
    SDL_Texture* drawImage(const void* owner, const rt::ImageInfo& picture, int w, int h,
                           uint64_t frame) {
        int texW = 0, texH = 0;
        return variants->stretched(owner, picture, w, h, rt::BLIT_PLAIN, frame, texW, texH);
    }

    uint64_t created = 0;
    std::unique_ptr<rt::ImageVariants> variants;
    const rt::ImageInfo* image = nullptr;

private:
    rt::Log log_{rt::LogLevel::Off};
    SolidImages images_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
};

}  // namespace

// A wobbling object stretches again in place: no new texture while it fits, and the pixels are
// those of the new size.
TEST(ImageVariants, AnObjectIsStretchedAgainInPlace) {
    Variants v;
    int a = 0;
    SDL_Texture* t = v.draw(&a, 20, 10);
    uint64_t created = v.created;
    EXPECT_EQ(v.draw(&a, 22, 10), t);
    EXPECT_EQ(v.draw(&a, 22, 10, rt::BLIT_TINTED), t);
    EXPECT_EQ(v.created, created);
    // At 22 pixels wide pixel 9 is wholly red, at 20 it is partly blue.
    EXPECT_EQ(Variants::texel(t, 9, 5), RED);
    EXPECT_EQ(Variants::texel(t, 12, 5), BLUE);
    // Too large for its texture: a larger one replaces it.
    SDL_Texture* larger = v.draw(&a, 40, 20);
    ASSERT_NE(larger, nullptr);
    EXPECT_EQ(Variants::texel(larger, 24, 10), BLUE);
    EXPECT_EQ(v.variants->objectCount(), 1u);
}

TEST(ImageVariants, TheSweepDropsWhatNoObjectDrewLately) {
    Variants v;
    int a = 0, b = 0;
    v.draw(&a, 200, 100, rt::BLIT_PLAIN, 1);
    v.draw(&b, 30, 10, rt::BLIT_PLAIN, 300);
    size_t both = v.variants->bytesHeld();
    v.variants->sweep(300, 240);
    EXPECT_EQ(v.variants->objectCount(), 1u);
    EXPECT_LT(v.variants->bytesHeld(), both);
    v.variants->sweep(600, 240);
    EXPECT_EQ(v.variants->objectCount(), 0u);
    // Drawn again later: decoded and stretched anew, into the small texture the sweep kept
    // aside.
    uint64_t created = v.created;
    SDL_Texture* again = v.draw(&a, 30, 10, rt::BLIT_PLAIN, 601);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Variants::texel(again, 20, 5), BLUE);
    EXPECT_EQ(v.created, created);
}

// A bar wobbling through a few sizes keeps each of them once it has been stretched again
// often: going round again makes no texture and stretches nothing, and each size keeps its
// own pixels. The sweep drops the sizes no longer drawn.
TEST(ImageVariants, AWobblingObjectKeepsItsSizes) {
    Variants v;
    int bar = 0;
    constexpr int SIZES = 6;
    uint64_t frame = 1;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < SIZES; ++i)
            ASSERT_NE(v.draw(&bar, 20 + 2 * i, 10, 0, frame++), nullptr);
    EXPECT_EQ(v.variants->sizeCount(&bar), size_t{SIZES});
    uint64_t created = v.created;
    for (int i = 0; i < SIZES; ++i) {
        SDL_Texture* t = v.draw(&bar, 20 + 2 * i, 10, 0, frame++);
        // Pixel 9 is partly blue at 20 pixels wide, wholly red from 22 on.
        EXPECT_EQ(Variants::texel(t, 9, 5) == RED, i > 0) << "size " << i;
    }
    EXPECT_EQ(v.created, created);
    // A sweep while it wobbles keeps them all; back to one size, the others go with the next
    // sweep and the object stays.
    v.draw(&bar, 20, 10, 0, frame + 250);
    v.variants->sweep(frame + 250, 240);
    EXPECT_EQ(v.variants->sizeCount(&bar), size_t{SIZES});
    v.draw(&bar, 20, 10, 0, frame + 500);
    v.variants->sweep(frame + 500, 240);
    EXPECT_EQ(v.variants->sizeCount(&bar), 1u);
}

// A strip whose animation cycles through a few pictures at one size keeps each of them once
// it has changed often: going round again makes no texture, and each shows its own picture.
TEST(ImageVariants, AStripCyclingThroughPicturesKeepsThem) {
    Variants v;
    int strip = 0;
    const rt::ImageInfo* pictures[] = {v.image, v.solid("green", 0xFF00FF00),
                                       v.solid("white", 0xFFFFFFFF)};
    uint64_t frame = 1;
    for (int round = 0; round < 4; ++round)
        for (const rt::ImageInfo* p : pictures)
            ASSERT_NE(v.drawImage(&strip, *p, 20, 10, frame += 25), nullptr);
    EXPECT_EQ(v.variants->sizeCount(&strip), 3u);
    uint64_t created = v.created;
    const uint32_t left[] = {RED, 0xFF00FF00, 0xFFFFFFFF};
    for (int i = 0; i < 3; ++i) {
        SDL_Texture* t = v.drawImage(&strip, *pictures[i], 20, 10, frame += 25);
        EXPECT_EQ(Variants::texel(t, 2, 5), left[i]) << "picture " << i;
    }
    EXPECT_EQ(v.created, created);
}

// Sizes kept are bounded: so many an object, and so many bytes beyond the objects' first.
TEST(ImageVariants, TheSizesKeptAreBounded) {
    struct Case {
        int w, h;
    };
    for (const Case& c : {Case{20, 10}, Case{1000, 500}}) {
        Variants v;
        int bar = 0;
        uint64_t frame = 1;
        for (int i = 0; i < 40; ++i) v.draw(&bar, c.w + i, c.h, 0, frame++);
        size_t sizes = v.variants->sizeCount(&bar);
        EXPECT_GT(sizes, 1u) << c.w;
        EXPECT_LE(sizes, rt::ImageVariants::MAX_SIZES) << c.w;
        if (c.w == 20) {
            EXPECT_EQ(sizes, rt::ImageVariants::MAX_SIZES);
        }
        // Beside the further sizes: the first, the scratch and the decoded image.
        size_t one = size_t(c.w + 48) * size_t(c.h + 8) * 4;
        EXPECT_LE(v.variants->bytesHeld(), rt::ImageVariants::EXTRA_BYTES + 3 * one) << c.w;
        // The newest size is drawn right whatever gave way for it.
        SDL_Texture* t = v.draw(&bar, c.w + 39, c.h, 0, frame++);
        EXPECT_EQ(Variants::texel(t, 0, 0), RED);
        EXPECT_EQ(Variants::texel(t, c.w + 38, 0), BLUE);
    }
}
