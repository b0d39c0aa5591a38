#pragma once
// A shared library loaded by its name at run time, kept loaded to the end (threads may still run
// its code when the program ends), and its functions looked up one by one.

#include <dlfcn.h>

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

}  // namespace rt
