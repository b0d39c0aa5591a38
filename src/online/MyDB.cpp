#include "online/MyDB.hpp"

#include <string>

rt::HttpRequestId MyDB::_install(rt::Http& http, rt::Log& log, std::string_view domain,
                                 std::string_view appName, rt::Record& so, int32_t os,
                                 MyUtil& util) {
    std::string url = "http://";
    url += domain;
    url += "/install/";
    url += appName;
    url += "_install.php?ram=" + std::to_string(util.xGetRandom(RAM_MIN, RAM_MAX));
    url += "&os=" + std::to_string(os);
    // The record belongs to the store, which outlives every request of the game.
    return http.get(url, [&so, &log](const rt::HttpResult& result) {
        // An error page is no delivery: the portal did not take the beacon, so it goes again.
        if (result.networkError || result.status < 200 || result.status > 299) {
            log.debug(
                "MyDB:_install: not delivered (" +
                (result.networkError ? result.error : "HTTP " + std::to_string(result.status)) +
                ")");
            return;
        }
        so.set("install", rt::Value(int32_t{1}));
        so.flush();
    });
}
