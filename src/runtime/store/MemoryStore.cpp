/*
 * Keeps the latest flush of each record as encoded body text in memory. A flush replaces the
 * slot's body and raises its count; reading back puts a header before that body and decodes the
 * two as one file. A relaunch copies only these decoded entries into a new store, so changes set
 * but not flushed are lost.
 */
#include "runtime/store/MemoryStore.hpp"

#include "runtime/store/RecordCodec.hpp"

namespace rt {

Record& MemoryStore::open(const std::string& name) {
    Slot& slot = slots_[name];
    if (!slot.record) slot.record = std::make_unique<Record>(*this, name);
    return *slot.record;
}

int MemoryStore::flushCount(const std::string& name) const {
    auto it = slots_.find(name);
    return it == slots_.end() ? 0 : it->second.flushes;
}

Record::Entries MemoryStore::flushed(const std::string& name) const {
    auto it = slots_.find(name);
    if (it == slots_.end() || it->second.flushes == 0) return {};
    std::string file;
    RecordCodec::encodeHeader(it->second.body, file);
    file += it->second.body;
    return RecordCodec::decode(file).entries;
}

std::unique_ptr<MemoryStore> MemoryStore::relaunched() const {
    auto next = std::make_unique<MemoryStore>();
    for (const auto& [name, slot] : slots_) {
        Record& record = next->open(name);
        for (auto& [key, value] : flushed(name)) record.set(key, std::move(value));
    }
    return next;
}

void MemoryStore::flushRecord(const Record& record) {
    auto it = slots_.find(record.name());
    // Only the very object the slot owns may replace its body; another record of the same name is
    // ignored.
    if (it == slots_.end() || it->second.record.get() != &record) return;
    RecordCodec::encodeBody(record.entries(), it->second.body);
    ++it->second.flushes;
}

}  // namespace rt
