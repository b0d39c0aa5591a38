#include "runtime/gfx/OpaqueCore.hpp"

#include <cstdint>
#include <vector>

namespace rt {

// Row by row, the height of the opaque run ending at each column; the largest rectangle under
// that skyline, with a stack of rising heights, is the largest ending on the row.
SDL_Rect opaqueCore(const SDL_Surface* s) {
    SDL_Rect best{0, 0, 0, 0};
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888 || s->w <= 0 || s->h <= 0) return best;
    const auto w = static_cast<size_t>(s->w);
    std::vector<int32_t> heights(w + 1, 0);  // a last column of height 0 empties the stack
    std::vector<int32_t> stack;
    stack.reserve(w + 1);
    int64_t bestArea = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                            y * s->pitch);
        for (size_t x = 0; x < w; ++x) heights[x] = (row[x] >> 24) == 0xFF ? heights[x] + 1 : 0;
        stack.clear();
        for (size_t x = 0; x <= w; ++x) {
            while (!stack.empty() && heights[static_cast<size_t>(stack.back())] >= heights[x]) {
                int32_t h = heights[static_cast<size_t>(stack.back())];
                stack.pop_back();
                int32_t left = stack.empty() ? 0 : stack.back() + 1;
                int64_t area = int64_t{h} * (static_cast<int32_t>(x) - left);
                if (area > bestArea) {
                    bestArea = area;
                    best = {left, y - h + 1, static_cast<int>(x) - left, h};
                }
            }
            stack.push_back(static_cast<int32_t>(x));
        }
    }
    return best;
}

}  // namespace rt
