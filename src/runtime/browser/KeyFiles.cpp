/*
 * Keeps the files in a map and reports how each write ended before write() returns.
 */
#include "runtime/browser/KeyFiles.hpp"

namespace rt {

std::optional<std::string> MemoryKeyFiles::read(std::string_view key) const {
    auto it = files_.find(key);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

void MemoryKeyFiles::write(std::vector<Change> changes) {
    ++writes_;
    // Already counted in writes_, but the files stay as they were.
    if (failing_) {
        if (onWriteDone) onWriteDone(*failing_);
        return;
    }
    for (auto& [key, bytes] : changes) {
        if (bytes)
            files_[key] = std::move(*bytes);
        else
            files_.erase(key);
    }
    if (onWriteDone) onWriteDone({});
}

}  // namespace rt
