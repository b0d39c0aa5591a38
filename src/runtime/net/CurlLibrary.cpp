/*
 * Fills a table of function pointers from libcurl at run time, which lets the HTTP worker call
 * curl through CurlLibrary without the program being linked to it.
 */
#include "runtime/net/CurlLibrary.hpp"

#include "runtime/sys/SharedLibrary.hpp"

#ifndef RT_CURL_LIBRARY
// A build may define another name. The default is a soname, which fixes curl's binary interface
// rather than one release.
#define RT_CURL_LIBRARY "libcurl.so.4"
#endif

namespace rt {

namespace {

// Kept loaded to the end: curl's resolver threads may outlive a transfer.
LibraryOnce<CurlLibrary> library;

// A function added to CurlLibrary needs its line here, or its pointer stays null.
void bind(SharedLibrary& lib, CurlLibrary& c) {
    lib.find("curl_global_init", c.globalInit);
    lib.find("curl_version_info", c.versionInfo);
    lib.find("curl_easy_init", c.easyInit);
    lib.find("curl_easy_cleanup", c.easyCleanup);
    lib.find("curl_easy_setopt", c.easySetopt);
    lib.find("curl_easy_getinfo", c.easyGetinfo);
    lib.find("curl_easy_strerror", c.easyStrerror);
    lib.find("curl_multi_init", c.multiInit);
    lib.find("curl_multi_cleanup", c.multiCleanup);
    lib.find("curl_multi_add_handle", c.multiAddHandle);
    lib.find("curl_multi_remove_handle", c.multiRemoveHandle);
    lib.find("curl_multi_perform", c.multiPerform);
    lib.find("curl_multi_poll", c.multiPoll);
    lib.find("curl_multi_wakeup", c.multiWakeup);
    lib.find("curl_multi_info_read", c.multiInfoRead);
}

// curl wants its global set-up done before its other functions are used; a failure comes back as
// text.
std::string start(const CurlLibrary& c) {
    return c.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK ? "" : "libcurl cannot start";
}

}  // namespace

const CurlLibrary* CurlLibrary::load(std::string& error) {
    return library.load(RT_CURL_LIBRARY, bind, start, error);
}

}  // namespace rt
