#include "runtime/net/CurlLibrary.hpp"

#include <dlfcn.h>

#include <mutex>

#ifndef RT_CURL_LIBRARY
#define RT_CURL_LIBRARY "libcurl.so.4"
#endif

namespace rt {

namespace {

template <class Fn>
void find(void* handle, const char* name, Fn& fn, std::string& missing) {
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!fn && missing.empty()) missing = name;
}

}  // namespace

const CurlLibrary* CurlLibrary::load(std::string& error) {
    static std::once_flag once;
    static CurlLibrary library;
    static const CurlLibrary* loaded = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        // Kept loaded to the end: curl's resolver threads may outlive a transfer.
        void* handle = dlopen(RT_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            failure = why ? why : "cannot load " RT_CURL_LIBRARY;
            return;
        }
        std::string missing;
        CurlLibrary& c = library;
        find(handle, "curl_global_init", c.globalInit, missing);
        find(handle, "curl_version_info", c.versionInfo, missing);
        find(handle, "curl_easy_init", c.easyInit, missing);
        find(handle, "curl_easy_cleanup", c.easyCleanup, missing);
        find(handle, "curl_easy_setopt", c.easySetopt, missing);
        find(handle, "curl_easy_getinfo", c.easyGetinfo, missing);
        find(handle, "curl_easy_strerror", c.easyStrerror, missing);
        find(handle, "curl_multi_init", c.multiInit, missing);
        find(handle, "curl_multi_cleanup", c.multiCleanup, missing);
        find(handle, "curl_multi_add_handle", c.multiAddHandle, missing);
        find(handle, "curl_multi_remove_handle", c.multiRemoveHandle, missing);
        find(handle, "curl_multi_perform", c.multiPerform, missing);
        find(handle, "curl_multi_poll", c.multiPoll, missing);
        find(handle, "curl_multi_wakeup", c.multiWakeup, missing);
        find(handle, "curl_multi_info_read", c.multiInfoRead, missing);
        if (!missing.empty()) {
            failure = RT_CURL_LIBRARY " has no " + missing;
            return;
        }
        if (c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            failure = "libcurl cannot start";
            return;
        }
        loaded = &library;
    });
    if (!loaded) error = failure;
    return loaded;
}

}  // namespace rt
