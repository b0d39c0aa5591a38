/*
 * Keeps the addresses that pass refuseWebAddress() until takeUrls() hands them over.
 */
#include "runtime/sys/RecordingBrowser.hpp"

#include "runtime/net/WebAddress.hpp"

namespace rt {

bool RecordingBrowser::open(std::string_view url) {
    if (refuseWebAddress(url, log_, "browser")) return false;
    urls_.emplace_back(url);
    return true;
}

std::vector<std::string> RecordingBrowser::takeUrls() {
    std::vector<std::string> taken;
    // The swap empties urls_, so the next call starts afresh.
    taken.swap(urls_);
    return taken;
}

}  // namespace rt
