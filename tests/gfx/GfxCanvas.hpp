/*
 * Builds scenes for tests and reads the result back as pixels and counters. `SolidImages` writes
 * PNG files and registers them in its own library; the image pointers it returns go into bitmaps
 * placed on a `Canvas`. The canvas renders its stage into a surface in memory, which `pixel` and
 * `pixels` read directly, so they show a change only after `render`. Create the images before the
 * canvas, so that they outlive the bitmaps pointing to them.
 */
#pragma once
// A software-rendered window for renderer tests: a surface, a stage and solid-colour images.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Bitmap.hpp"
#include "runtime/ImageLibrary.hpp"
#include "runtime/Log.hpp"
#include "runtime/Stage.hpp"
#include "runtime/gfx/SdlRenderer.hpp"

namespace gfxtest {

struct Rgb {
    int r, g, b;
};

// PNG files of one colour each, in a folder removed at the end.
class SolidImages {
public:
    SolidImages() {
        // Address and counter together keep apart the folders of instances alive at once and of
        // test processes running side by side, since each instance removes its folder at the end.
        dir_ = std::filesystem::temp_directory_path() /
               ("gfx_tests_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "_" +
                std::to_string(SDL_GetPerformanceCounter()));
        std::filesystem::create_directories(dir_);
    }
    ~SolidImages() {
        // With an `error_code` a failed removal is not thrown; an exception leaving a destructor
        // would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // The file is named after the image, so a second call with the same name overwrites the first
    // PNG.
    const rt::ImageInfo* make(const std::string& name, int w, int h, uint32_t argb) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, argb);
        std::string file = (dir_ / (name + ".png")).string();
        IMG_SavePNG(s, file.c_str());
        SDL_FreeSurface(s);
        return library.add(name, w, h, file);
    }
    // One colour inside a transparent border `border` pixels wide.
    const rt::ImageInfo* makeFramed(const std::string& name, int w, int h, int border,
                                    uint32_t argb) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        // SDL_FillRect stores the value without blending, so zero leaves the pixels fully
        // transparent.
        SDL_FillRect(s, nullptr, 0);
        // A 60 x 60 image with a border of 5 gets a 50 x 50 square at (5, 5).
        SDL_Rect inner{border, border, w - 2 * border, h - 2 * border};
        SDL_FillRect(s, &inner, argb);
        std::string file = (dir_ / (name + ".png")).string();
        IMG_SavePNG(s, file.c_str());
        SDL_FreeSurface(s);
        return library.add(name, w, h, file);
    }
    const std::filesystem::path& dir() const { return dir_; }

    rt::ImageLibrary library;

private:
    std::filesystem::path dir_;
};

// Elements that one list has beyond the other's end count as differences too, so lists of unequal
// length never give 0.
inline int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n + static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// A window of windowW x windowH pixels showing a stage of stageW x stageH units.
class Canvas {
public:
    Canvas(int windowW, int windowH, int stageW = 100, int stageH = 100) : stage(stageW, stageH) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, windowW, windowH, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(surface);
        renderer = std::make_unique<rt::SdlRenderer>(sdl, log);
        stage.setViewport(windowW, windowH);
    }
    ~Canvas() {
        // The renderer was built on `sdl`, and `sdl` draws into `surface`, so they go in that
        // order. Left to member destruction, `renderer` would go only after `sdl` was destroyed.
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }

    void render() { renderer->render(stage); }
    const rt::RenderStats& stats() const { return renderer->stats(); }

    Rgb pixel(int x, int y) const {
        // Rows lie `pitch` bytes apart, which may be more than four times the width, so the row is
        // found in bytes first. The coordinates are not checked against the surface.
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                static_cast<int>(p & 0xFF)};
    }

    // How many pixels of the last picture differ from a whole redraw of the stage as it stands
    // (which is then the last picture).
    int differingFromWholeRedraw() {
        // Copied first, because the redraw overwrites the surface.
        std::vector<uint32_t> drawn = pixels();
        renderer->invalidate();
        render();
        return differing(drawn, pixels());
    }

    // All the pixels, row by row.
    std::vector<uint32_t> pixels() const {
        std::vector<uint32_t> out(static_cast<size_t>(surface->w * surface->h));
        for (int y = 0; y < surface->h; ++y)
            std::memcpy(&out[static_cast<size_t>(y * surface->w)],
                        static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch,
                        static_cast<size_t>(surface->w) * sizeof(uint32_t));
        return out;
    }

    template <class T>
    T* add(std::shared_ptr<T> obj, double x = 0, double y = 0) {
        // Replaces a position the object already had, with (0, 0) if none is passed.
        obj->x = x;
        obj->y = y;
        return stage.addChild(std::move(obj));
    }
    rt::Bitmap* addBitmap(const rt::ImageInfo* image, double x = 0, double y = 0) {
        return add(std::make_shared<rt::Bitmap>(image), x, y);
    }

    rt::Log log{rt::LogLevel::Off};
    rt::Stage stage;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<rt::SdlRenderer> renderer;
};

inline bool near(Rgb a, Rgb b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

}  // namespace gfxtest
