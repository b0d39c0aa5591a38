#pragma once
// Rows of a region asked for a few rows before they are blended or copied: each row lies in a
// page of its own, and after the sleep between frames none of them is cached.

#include <algorithm>
#include <cstddef>

namespace rt {

inline constexpr int ROWS_AHEAD = 4;

// The first and last cache lines of a span of a row.
inline void prefetchSpan(const void* at, size_t bytes, bool write) {
    const char* p = static_cast<const char*>(at);
    if (write) {
        __builtin_prefetch(p, 1);
        __builtin_prefetch(p + bytes - 1, 1);
    } else {
        __builtin_prefetch(p, 0);
        __builtin_prefetch(p + bytes - 1, 0);
    }
}

// In a loop over rows [from, to), at row y: asks `ask(row)` for the row ROWS_AHEAD below, and
// at the first row for the rows before that too.
template <class Ask>
inline void askAhead(int y, int from, int to, Ask&& ask) {
    if (y == from)
        for (int k = from; k < std::min(from + ROWS_AHEAD, to); ++k) ask(k);
    if (y + ROWS_AHEAD < to) ask(y + ROWS_AHEAD);
}

}  // namespace rt
