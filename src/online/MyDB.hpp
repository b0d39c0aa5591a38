#pragma once
// Requests to the portal server whose outcome is kept in the save record. The game has one:
// the install beacon, sent until one has been delivered.
#include <cstdint>
#include <string_view>

#include "common/MyUtil.hpp"
#include "runtime/Http.hpp"
#include "runtime/Log.hpp"
#include "runtime/Store.hpp"

class MyDB {
public:
    static constexpr int32_t RAM_MIN = 1;
    static constexpr int32_t RAM_MAX = 99999;

    // GET "http://" + domain + "/install/" + appName + "_install.php?ram=R&os=OS" with a new
    // random R. A 2xx answer writes install := 1 and flushes; anything else changes nothing,
    // so the next factory-screen start sends again.
    static rt::HttpRequestId _install(rt::Http& http, rt::Log& log, std::string_view domain,
                                      std::string_view appName, rt::Record& so, int32_t os,
                                      MyUtil& util);
};
