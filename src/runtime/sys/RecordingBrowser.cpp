/*
 * Queues each address browserAddress() accepts, in the form it returns, until takeUrls() hands the
 * queue over.
 */
#include "runtime/sys/RecordingBrowser.hpp"

#include "runtime/net/WebAddress.hpp"

namespace rt {

bool RecordingBrowser::open(std::string_view url) {
    std::optional<std::string> address = browserAddress(url, log_);
    if (!address) return false;
    urls_.push_back(std::move(*address));
    return true;
}

std::vector<std::string> RecordingBrowser::takeUrls() {
    std::vector<std::string> taken;
    // The swap leaves urls_ empty for the next call.
    taken.swap(urls_);
    return taken;
}

}  // namespace rt
