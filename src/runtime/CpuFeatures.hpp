#pragma once
// What the processor offers beyond the build's baseline, asked once, for the loops that have a
// faster form where it does.

namespace rt {

#if defined(__x86_64__) && defined(__GNUC__)
inline bool hasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

}  // namespace rt
