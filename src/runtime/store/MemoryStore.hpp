#pragma once
// A store without a disk, for tests. A flush goes through the same encoding as a save file,
// so what a relaunch reads back is what the file would hold (NaN comes back as None, arrays
// no longer share handles).

#include <map>
#include <memory>
#include <string>

#include "runtime/Store.hpp"

namespace rt {

class MemoryStore : public Store {
public:
    Record& open(const std::string& name) override;
    void waitIdle() override {}

    // How often the record was flushed (0 for a record never opened).
    int flushCount(const std::string& name) const;
    // What its last flush wrote; empty when it was never flushed.
    Record::Entries flushed(const std::string& name) const;
    // A new store whose records hold only what was flushed here, as after a kill and a
    // relaunch.
    std::unique_ptr<MemoryStore> relaunched() const;

protected:
    void flushRecord(const Record& record) override;

private:
    struct Slot {
        std::unique_ptr<Record> record;
        std::string body;
        int flushes = 0;
    };

    std::map<std::string, Slot, std::less<>> slots_;
};

}  // namespace rt
