#pragma once
// The system browser, and the probe that asks whether some app can open a URL scheme.

#include <string_view>

namespace rt {

class Browser {
public:
    virtual ~Browser() = default;
    // Opens an http or https address; anything else is refused with a log line. Returns
    // whether it was handed to the system; errors go to the log, never to the caller.
    virtual bool open(std::string_view url) = 0;
};

class SchemeProbe {
public:
    virtual ~SchemeProbe() = default;
    // Whether an app of this machine is registered to open URLs of the scheme. Takes the
    // scheme ("line", "fb") or an address in it ("fb://", "twitter://post?message=x"), case
    // aside; anything that is no scheme is answered no. Never blocks for long.
    virtual bool canOpen(std::string_view scheme) = 0;
};

}  // namespace rt
