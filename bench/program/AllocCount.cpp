// Counts the heap allocations of a whole program from outside: LD_PRELOAD this library and
// malloc, calloc and realloc are counted per thread. With MORUNDA_ALLOC_COUNTS=FILE the counts
// live in FILE (a shared mapping laid out as struct Counts below), which window_bench.py
// reads while the program runs; setting its `tracing` word makes every allocation also walk
// its stack and charge the first caller outside the C and C++ runtimes (libX11, SDL, the
// program itself...), keeping the program's own call sites apart so they can be named.
//
// Nothing here may allocate: the counters are fixed tables, and the stack walk is warmed up
// once at load (its first call loads libgcc_s). The preload is taken out of the environment at
// load, so child processes (the web engine's) run without it.

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
}

namespace {

constexpr uint32_t MAGIC = 0x4d414c32;  // "MAL2"
constexpr int MAX_THREADS = 256;
constexpr int MAX_LIBS = 64;
constexpr int MAX_SITES = 128;
constexpr int SITE_FRAMES = 12;
constexpr int STACK_FRAMES = 40;

struct ThreadSlot {
    int32_t tid;
    int32_t pad;
    uint64_t count;
};

struct LibSlot {
    char name[120];
    uint64_t base;
    uint64_t mainThread;  // charged while tracing, on the main thread
    uint64_t otherThreads;
    uint32_t own;  // the program itself, or a module of its own
    uint32_t pad;
};

// Where an allocation came from: its frames from the first one charged, each an object of the
// library table (-1: none) and an offset into it.
struct SiteSlot {
    int32_t lib[SITE_FRAMES];
    uint64_t offset[SITE_FRAMES];
    uint64_t count;
    int32_t mainThread;
    int32_t pad;
};

struct Counts {
    uint32_t magic;
    int32_t ownerPid;
    uint32_t tracing;  // written by the reader
    uint32_t threadsUsed;
    uint32_t libsUsed;
    uint32_t sitesUsed;
    uint64_t total;
    uint64_t traced;        // allocations seen while tracing
    uint64_t sitesDropped;  // allocations past the site table
    ThreadSlot threads[MAX_THREADS];
    LibSlot libs[MAX_LIBS];
    SiteSlot sites[MAX_SITES];
};

// alloc_count.py reads this layout.
static_assert(offsetof(Counts, tracing) == 8 && offsetof(Counts, total) == 24);
static_assert(offsetof(Counts, threads) == 48 && sizeof(ThreadSlot) == 16);
static_assert(offsetof(Counts, libs) == 4144 && sizeof(LibSlot) == 152);
static_assert(offsetof(Counts, sites) == 13872 && sizeof(SiteSlot) == 160);

Counts fallback;
Counts* counts = &fallback;
int32_t mainTid = 0;
const void* selfBase = nullptr;     // this library, skipped in stacks
const char* programName = nullptr;  // argv[0], the name the loader gives the executable
char programPath[256];

thread_local int slot __attribute__((tls_model("initial-exec"))) = -1;
thread_local bool inside __attribute__((tls_model("initial-exec"))) = false;

int32_t threadId() {
    return static_cast<int32_t>(syscall(SYS_gettid));
}

ThreadSlot* threadSlot() {
    if (slot < 0) {
        uint32_t i = __atomic_fetch_add(&counts->threadsUsed, 1, __ATOMIC_RELAXED);
        if (i >= MAX_THREADS) {
            slot = MAX_THREADS - 1;  // the last one pools what does not fit
        } else {
            slot = static_cast<int>(i);
            counts->threads[i].tid = threadId();
        }
    }
    return &counts->threads[slot];
}

const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

bool startsWith(const char* s, const char* prefix) {
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// C and C++ runtime objects: an allocation is charged to whoever called into them.
bool isRuntimeObject(const char* path) {
    const char* base = baseName(path);
    static const char* const runtimes[] = {"libc.so", "libstdc++.so", "libgcc_s.so", "ld-linux"};
    for (const char* n : runtimes)
        if (startsWith(base, n)) return true;
    return false;
}

bool isProgram(const char* path) {
    return path == programName || (programName && std::strcmp(path, programName) == 0);
}

int libIndex(const Dl_info& info) {
    auto base = reinterpret_cast<uint64_t>(info.dli_fbase);
    uint32_t used = __atomic_load_n(&counts->libsUsed, __ATOMIC_ACQUIRE);
    for (uint32_t i = 0; i < used && i < MAX_LIBS; ++i)
        if (counts->libs[i].base == base) return static_cast<int>(i);
    // Rare (once per library): a race only costs a duplicate row.
    uint32_t i = __atomic_fetch_add(&counts->libsUsed, 1, __ATOMIC_ACQ_REL);
    if (i >= MAX_LIBS) return MAX_LIBS - 1;
    LibSlot& lib = counts->libs[i];
    bool program = isProgram(info.dli_fname);
    const char* name = program ? programPath : info.dli_fname;
    // The tail of a long path names the file.
    size_t len = std::strlen(name);
    if (len >= sizeof lib.name) name += len - (sizeof lib.name - 1);
    std::memcpy(lib.name, name, std::min(len, sizeof lib.name - 1));
    lib.own = program || startsWith(baseName(info.dli_fname), "morunda");
    lib.base = base;
    return static_cast<int>(i);
}

void chargeSite(void* const* frames, int n, bool onMain) {
    int32_t lib[SITE_FRAMES];
    uint64_t offset[SITE_FRAMES];
    for (int k = 0; k < SITE_FRAMES; ++k) {
        Dl_info info;
        lib[k] = -1;
        offset[k] = 0;
        if (k < n && dladdr(frames[k], &info) && info.dli_fname) {
            lib[k] = libIndex(info);
            offset[k] =
                reinterpret_cast<uint64_t>(frames[k]) - reinterpret_cast<uint64_t>(info.dli_fbase);
        }
    }
    uint32_t used = __atomic_load_n(&counts->sitesUsed, __ATOMIC_ACQUIRE);
    for (uint32_t i = 0; i < used && i < MAX_SITES; ++i) {
        SiteSlot& s = counts->sites[i];
        if (s.mainThread == onMain && std::memcmp(s.lib, lib, sizeof lib) == 0 &&
            std::memcmp(s.offset, offset, sizeof offset) == 0) {
            __atomic_fetch_add(&s.count, 1, __ATOMIC_RELAXED);
            return;
        }
    }
    uint32_t i = __atomic_fetch_add(&counts->sitesUsed, 1, __ATOMIC_ACQ_REL);
    if (i >= MAX_SITES) {
        __atomic_fetch_add(&counts->sitesDropped, 1, __ATOMIC_RELAXED);
        return;
    }
    SiteSlot& s = counts->sites[i];
    std::memcpy(s.lib, lib, sizeof lib);
    std::memcpy(s.offset, offset, sizeof offset);
    s.mainThread = onMain;
    __atomic_fetch_add(&s.count, 1, __ATOMIC_RELAXED);
}

// Charges the allocation to the first caller outside the C and C++ runtimes. Call sites are
// kept for every allocation of the main thread and for the program's own on the others.
void trace() {
    void* frames[STACK_FRAMES];
    int n = backtrace(frames, STACK_FRAMES);
    bool onMain = threadId() == mainTid;
    __atomic_fetch_add(&counts->traced, 1, __ATOMIC_RELAXED);
    for (int k = 0; k < n; ++k) {
        Dl_info info;
        if (!dladdr(frames[k], &info) || !info.dli_fname) continue;
        if (info.dli_fbase == selfBase || isRuntimeObject(info.dli_fname)) continue;
        LibSlot& lib = counts->libs[libIndex(info)];
        __atomic_fetch_add(onMain ? &lib.mainThread : &lib.otherThreads, 1, __ATOMIC_RELAXED);
        if (onMain || lib.own) chargeSite(frames + k, n - k, onMain);
        return;
    }
}

void count() {
    if (inside) return;
    inside = true;
    __atomic_fetch_add(&threadSlot()->count, 1, __ATOMIC_RELAXED);
    __atomic_fetch_add(&counts->total, 1, __ATOMIC_RELAXED);
    if (__atomic_load_n(&counts->tracing, __ATOMIC_RELAXED)) trace();
    inside = false;
}

// Whether the file's table is free to take: new, or its owner is gone.
bool mayOwn(const Counts* c) {
    return c->magic != MAGIC || c->ownerPid == 0 || kill(c->ownerPid, 0) != 0;
}

// glibc hands preloaded libraries' constructors the program's arguments.
__attribute__((constructor)) void start(int argc, char** argv, char**) {
    inside = true;
    mainTid = threadId();
    programName = argc > 0 ? argv[0] : nullptr;
    // The web engine's processes inherit the environment: they run uncounted.
    unsetenv("LD_PRELOAD");
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&threadId), &info)) selfBase = info.dli_fbase;
    ssize_t len = readlink("/proc/self/exe", programPath, sizeof programPath - 1);
    if (len > 0) programPath[len] = 0;
    if (const char* path = getenv("MORUNDA_ALLOC_COUNTS")) {
        int fd = open(path, O_RDWR | O_CREAT, 0600);
        if (fd >= 0 && ftruncate(fd, sizeof(Counts)) == 0) {
            void* m = mmap(nullptr, sizeof(Counts), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (m != MAP_FAILED && mayOwn(static_cast<Counts*>(m))) {
                auto* c = static_cast<Counts*>(m);
                std::memset(c, 0, sizeof(Counts));
                c->ownerPid = static_cast<int32_t>(getpid());
                c->magic = MAGIC;
                counts = c;
                slot = -1;  // a slot taken in the table before this one
            }
        }
        if (fd >= 0) close(fd);
    }
    // The first walk loads the unwinder, which allocates.
    void* frames[4];
    backtrace(frames, 4);
    inside = false;
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
    count();
    return __libc_malloc(size);
}

void* calloc(size_t n, size_t size) {
    count();
    return __libc_calloc(n, size);
}

void* realloc(void* p, size_t size) {
    count();
    return __libc_realloc(p, size);
}

}  // extern "C"
