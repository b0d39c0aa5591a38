#pragma once
// KeyFiles in the page's IndexedDB (morunda-web.js keeps the copy in memory, loaded before
// main, and writes each change set as one transaction).

#include "runtime/browser/KeyFiles.hpp"

namespace rt {

class IdbKeyFiles : public KeyFiles {
public:
    std::optional<std::string> read(std::string_view key) const override;
    void write(std::vector<Change> changes) override;
    size_t pendingWrites() const override;
    // Why the files could not be loaded (the game then keeps its progress for this visit
    // only); empty when they were.
    static std::string loadError();
    // From the page: a write ended (null: it lasted).
    void written(const char* error);
};

}  // namespace rt
