#pragma once
// The save files of the browser: named blobs in one place (IndexedDB on the page, a map in
// tests). Reads come from a copy held in memory, loaded before the game starts; a write
// updates that copy at once and reaches the lasting place in the background, every change of
// one write together or none of them.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

class KeyFiles {
public:
    // A key set to bytes, or removed (no bytes).
    using Change = std::pair<std::string, std::optional<std::string>>;

    virtual ~KeyFiles() = default;
    virtual std::optional<std::string> read(std::string_view key) const = 0;
    virtual bool has(std::string_view key) const { return read(key).has_value(); }
    // The changes, applied together.
    virtual void write(std::vector<Change> changes) = 0;
    // Writes handed over and not yet lasting.
    virtual size_t pendingWrites() const = 0;
    // Told, on the game thread, how each write ended: empty when it lasted, else why not.
    std::function<void(const std::string& error)> onWriteDone;
};

// KeyFiles in memory: every write lasts at once, unless told to fail.
class MemoryKeyFiles : public KeyFiles {
public:
    std::optional<std::string> read(std::string_view key) const override;
    void write(std::vector<Change> changes) override;
    size_t pendingWrites() const override { return 0; }

    // The next writes fail (reported, nothing changed) while set.
    void setFailing(std::optional<std::string> error) { failing_ = std::move(error); }
    const std::map<std::string, std::string, std::less<>>& all() const { return files_; }
    void put(std::string key, std::string bytes) { files_[std::move(key)] = std::move(bytes); }
    int writes() const { return writes_; }

private:
    std::map<std::string, std::string, std::less<>> files_;
    std::optional<std::string> failing_;
    int writes_ = 0;
};

}  // namespace rt
