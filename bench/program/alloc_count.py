"""Reads the counts that libmorunda_alloc_count.so (AllocCount.cpp) keeps in a shared file.

    counter = AllocCounts(path)           # the file named by MORUNDA_ALLOC_COUNTS
    before = counter.snapshot()
    counter.trace(True)                   # charge each allocation to its caller from now on
    ...
    after = counter.snapshot()
    diff = after.minus(before)

The layout is pinned by static_asserts in AllocCount.cpp.
"""
import mmap
import os
import struct
import subprocess

HEADER = struct.Struct("<IiIIIIQQQ")
THREAD = struct.Struct("<iiQ")
LIB = struct.Struct("<120sQQQII")
SITE_FRAMES = 12
SITE = struct.Struct("<%di%dQQii" % (SITE_FRAMES, SITE_FRAMES))
THREADS_AT, MAX_THREADS = 48, 256
LIBS_AT, MAX_LIBS = 4144, 64
SITES_AT, MAX_SITES = 13872, 128
SIZE = SITES_AT + MAX_SITES * SITE.size
TRACING_AT = 8


def library_path(build):
    return os.path.join(build, "bench", "program", "libmorunda_alloc_count.so")


class Snapshot:
    """Counts at one moment: all threads, per thread id, per library charged (main thread and
    the others) and per call site."""

    def __init__(self, total, traced, threads, libs, sites):
        self.total, self.traced = total, traced
        self.threads = threads  # tid -> count
        self.libs = libs        # name -> (main thread, other threads, own)
        self.sites = sites      # (frames, main thread) -> count

    def minus(self, before):
        def sub(a, b):
            return {k: v - b.get(k, 0) for k, v in a.items() if v - b.get(k, 0)}
        libs = {}
        for name, (m, o, own) in self.libs.items():
            bm, bo, _ = before.libs.get(name, (0, 0, own))
            if m - bm or o - bo:
                libs[name] = (m - bm, o - bo, own)
        return Snapshot(self.total - before.total, self.traced - before.traced,
                        sub(self.threads, before.threads), libs, sub(self.sites, before.sites))

    def own(self):
        """(main thread, other threads) allocations charged to the program's own objects."""
        m = sum(v[0] for v in self.libs.values() if v[2])
        o = sum(v[1] for v in self.libs.values() if v[2])
        return m, o


class AllocCounts:
    def __init__(self, path):
        self.path = path
        with open(path, "wb") as f:
            f.truncate(SIZE)  # the library takes a zeroed file
        self.fd = os.open(path, os.O_RDWR)
        self.map = mmap.mmap(self.fd, SIZE)

    def close(self):
        self.map.close()
        os.close(self.fd)

    def owner(self):
        return HEADER.unpack_from(self.map, 0)[1]

    def trace(self, on):
        struct.pack_into("<I", self.map, TRACING_AT, 1 if on else 0)

    def snapshot(self):
        m = bytes(self.map)
        _, _, _, threads_used, libs_used, sites_used, total, traced, _ = HEADER.unpack_from(m, 0)
        threads = {}
        for i in range(min(threads_used, MAX_THREADS)):
            tid, _, count = THREAD.unpack_from(m, THREADS_AT + i * THREAD.size)
            threads[tid] = threads.get(tid, 0) + count
        libs, names = {}, []
        for i in range(min(libs_used, MAX_LIBS)):
            name, _, main, other, own, _ = LIB.unpack_from(m, LIBS_AT + i * LIB.size)
            name = name.rstrip(b"\0").decode(errors="replace")
            names.append(name)
            a, b, o = libs.get(name, (0, 0, own))
            libs[name] = (a + main, b + other, own)
        sites = {}
        for i in range(min(sites_used, MAX_SITES)):
            row = SITE.unpack_from(m, SITES_AT + i * SITE.size)
            lib, offset, count, main = row[:SITE_FRAMES], row[SITE_FRAMES:2 * SITE_FRAMES], \
                row[2 * SITE_FRAMES], row[2 * SITE_FRAMES + 1]
            frames = tuple((names[l] if 0 <= l < len(names) else "?", off)
                           for l, off in zip(lib, offset) if l >= 0)
            key = (frames, bool(main))
            sites[key] = sites.get(key, 0) + count
        return Snapshot(total, traced, threads, libs, sites)


def symbolize(frames, cache={}):
    """'function (library)' for each (library, offset) frame, through addr2line."""
    out = []
    for lib, offset in frames:
        key = (lib, offset)
        if key not in cache:
            # A return address points past its call: look one byte back.
            try:
                r = subprocess.run(["addr2line", "-f", "-C", "-e", lib, "%#x" % max(0, offset - 1)],
                                   capture_output=True, text=True, timeout=30)
                name = r.stdout.split("\n")[0] if r.returncode == 0 else "??"
            except (OSError, subprocess.TimeoutExpired):
                name = "??"
            if name == "??":
                name = "%s+%#x" % (os.path.basename(lib), offset)
            cache[key] = "%s (%s)" % (name, os.path.basename(lib))
        out.append(cache[key])
    return out


def report(diff, frames, tid_names, traced=None, traced_frames=0, top_sites=6, depth=6,
           indent="  "):
    """Prints allocations per frame over `frames` (the whole process, per thread) and, from
    `traced` over `traced_frames` (counted while tracing), per library charged and the
    program's own, with its call sites and the game thread's largest."""
    per = lambda n, f=frames: n / max(1, f)
    print("%sallocations at malloc: %.2f a frame, whole process (%d over %d frames)" %
          (indent, per(diff.total), diff.total, frames))
    threads = sorted(diff.threads.items(), key=lambda kv: -kv[1])
    print("%s  by thread: " % indent + ", ".join(
        "%s %.2f" % (tid_names.get(t, str(t)), per(c)) for t, c in threads[:8]))
    if not traced or not traced.traced:
        return
    pt = lambda n: per(n, traced_frames)
    own_main, own_other = traced.own()
    print("%s  charged to their callers over %d more frames (%.2f a frame there):" %
          (indent, traced_frames, pt(traced.total)))
    print("%s  the program's own code: %.3f a frame on the game thread, %.3f on others" %
          (indent, pt(own_main), pt(own_other)))
    libs = sorted(traced.libs.items(), key=lambda kv: -(kv[1][0] + kv[1][1]))
    print("%s  by caller (game thread + others): " % indent + ", ".join(
        "%s %.2f+%.2f" % (os.path.basename(n), pt(m), pt(o)) for n, (m, o, _) in libs[:10]))
    sites = sorted(traced.sites.items(), key=lambda kv: -kv[1])
    own_names = {n for n, v in traced.libs.items() if v[2]}
    own = [s for s in sites if s[0][0] and s[0][0][0][0] in own_names][:top_sites]
    others = [s for s in sites if s not in own and s[0][1]][:top_sites]
    for (frames_, main), count in own + others:
        names = symbolize(frames_[:depth])
        print("%s    %.3f a frame%s: %s" % (indent, pt(count), "" if main else " (another thread)",
                                           " <- ".join(names)))
