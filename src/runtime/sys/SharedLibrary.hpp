#pragma once
// A shared library loaded by its name at run time, kept loaded to the end (threads may still run
// its code when the program ends), and its functions looked up one by one.

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>

namespace rt {

class SharedLibrary {
public:
    // False, with `error` saying why, when it cannot be loaded.
    bool open(const char* soname, std::string& error) {
        handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (handle_) return true;
        const char* why = dlerror();
        error = why ? why : std::string("cannot load ") + soname;
        return false;
    }

    // Sets `fn` to the function called `name`; the first one missing is remembered.
    template <class Fn>
    void find(const char* name, Fn& fn) {
        fn = reinterpret_cast<Fn>(dlsym(handle_, name));
        if (!fn && missing_.empty()) missing_ = name;
    }

    // The first function not found (empty: all were).
    const std::string& missing() const { return missing_; }

private:
    void* handle_ = nullptr;
    std::string missing_;
};

// A table of functions from one shared library, loaded once for the run by whichever thread
// asks first (later ones wait for it) and kept loaded to the end. `bind` looks the functions
// up; `start`, once all are found, may refuse the library with its reason (empty: started).
template <class Table>
class LibraryOnce {
public:
    using Bind = void (*)(SharedLibrary& lib, Table& table);
    using Start = std::string (*)(const Table& table);

    // The table, or null with `error` saying why it cannot be had.
    const Table* load(const char* soname, Bind bind, Start start, std::string& error) {
        std::call_once(once_, [&] {
            SharedLibrary lib;
            if (!lib.open(soname, failure_)) return;
            bind(lib, table_);
            if (!lib.missing().empty()) {
                failure_ = std::string(soname) + " has no " + lib.missing();
                return;
            }
            if (start) failure_ = start(table_);
            if (failure_.empty()) loaded_.store(&table_, std::memory_order_release);
        });
        const Table* table = loaded();
        if (!table) error = failure_;
        return table;
    }
    // The table, null before load() succeeded.
    const Table* loaded() const { return loaded_.load(std::memory_order_acquire); }

private:
    std::once_flag once_;
    Table table_;
    std::string failure_;
    std::atomic<const Table*> loaded_{nullptr};
};

}  // namespace rt
