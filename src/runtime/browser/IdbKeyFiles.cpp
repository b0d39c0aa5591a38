/*
 * Carries save-file reads and change sets between C++ and the page's script object. Bytes cross on
 * the wasm heap: a read comes back as an allocated block that the C++ side copies and frees, while
 * a write is gathered in a list on the page and handed over in one call. How a write ended comes
 * back separately, through written().
 */
#include "runtime/browser/IdbKeyFiles.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>

namespace rt {

namespace {

// clang-format off
EM_JS(int, js_file_read, (const char* key, unsigned char** out), {
    const b = Module.morundaWeb.fileRead(UTF8ToString(key));
    if (!b) return -1;
    const p = Module._malloc(b.length || 1);
    HEAPU8.set(b, p);
    HEAPU32[out >> 2] = p;
    return b.length;
});
EM_JS(void, js_write_begin, (), { Module.morundaWeb.changes = []; });
// Runs between begin and commit, which share one list on the page. slice() copies the bytes out of
// the heap, since the C++ strings are gone once write() returns. A removal is pushed as null,
// which keeps it apart from an empty file.
EM_JS(void, js_write_add, (const char* key, const char* bytes, int length, int remove), {
    const value = remove ? null : HEAPU8.slice(bytes, bytes + length);
    Module.morundaWeb.changes.push([UTF8ToString(key), value]);
});
EM_JS(void, js_write_commit, (), {
    const changes = Module.morundaWeb.changes;
    Module.morundaWeb.changes = [];
    Module.morundaWeb.fileWrite(changes);
});
EM_JS(int, js_pending_writes, (), { return Module.morundaWeb.pendingWrites(); });
EM_JS(char*, js_load_error, (), {
    const e = Module.morundaWeb.loadError;
    return e ? Module.morundaWeb.stringOnHeap(e) : 0;
});
// clang-format on

}  // namespace

// A length of -1 means no such key; an empty file gives 0 and still a block to free.
std::optional<std::string> IdbKeyFiles::read(std::string_view key) const {
    std::string name(key);
    unsigned char* bytes = nullptr;
    int length = js_file_read(name.c_str(), &bytes);
    if (length < 0) return std::nullopt;
    std::string out(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    std::free(bytes);
    return out;
}

void IdbKeyFiles::write(std::vector<Change> changes) {
    js_write_begin();
    for (const auto& [key, bytes] : changes)
        js_write_add(key.c_str(), bytes ? bytes->data() : nullptr,
                     bytes ? static_cast<int>(bytes->size()) : 0, bytes ? 0 : 1);
    js_write_commit();
}

size_t IdbKeyFiles::pendingWrites() const {
    return static_cast<size_t>(js_pending_writes());
}

std::string IdbKeyFiles::loadError() {
    char* e = js_load_error();
    if (!e) return {};
    std::string out(e);
    std::free(e);
    return out;
}

// A null error becomes the empty string by which onWriteDone knows success.
void IdbKeyFiles::written(const char* error) {
    if (onWriteDone) onWriteDone(error ? std::string(error) : std::string());
}

}  // namespace rt
