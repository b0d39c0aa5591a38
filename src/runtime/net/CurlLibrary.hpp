#pragma once
// libcurl, loaded by the HTTP worker thread rather than with the program: linked in, it and
// the two dozen libraries it pulls in (TLS, SSH, LDAP, Kerberos, IDN, compression) would be
// mapped and relocated before the program's first line runs, about 15 ms more before the
// window's first frame. Only the functions the worker calls are looked up.

#include <curl/curl.h>

#include <string>

namespace rt {

struct CurlLibrary {
    // Loads and initialises the library once (any thread may ask; later calls wait for the
    // first); null, with `error` saying why, when it cannot be loaded or lacks a function.
    static const CurlLibrary* load(std::string& error);

    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_version_info) versionInfo = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_wakeup) multiWakeup = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
};

}  // namespace rt
