#pragma once
// What the portal answers at each of its addresses: the ad pages sized for their slots, the
// full-screen ad, the own-apps page, the share and review pages, the install beacon and the
// push server's registration. Plain functions of the path and query, without a server.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FaultTable.hpp"

namespace portal {

struct Page {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
};

struct Address {
    std::string_view path;
    std::string_view what;
};

// Every address the portal serves, in the order its index page lists them.
const std::vector<Address>& addresses();

// The answer at `path` when nothing misbehaves; nothing for an address the portal does not
// have.
std::optional<Page> pageFor(const std::string& path, const Query& query);

// The answer a fault puts in place of the page: an error status or an error-page title. For
// the faults that only delay or withhold the answer, the page as it is.
Page faultPage(Fault fault, const Page& page);

// The 404 page of an unknown address.
Page notFoundPage();

// Text made safe for HTML content and attribute values.
std::string htmlEscape(std::string_view text);

}  // namespace portal
