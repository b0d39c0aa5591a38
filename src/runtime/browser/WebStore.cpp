/*
 * Keeps each record in a slot, filled at open() from its main key or its backup, and turns each
 * flush into one change set for the files. Flushing and setting aside act only on the very Record
 * object that open() handed out. The slot's keepBackup flag links loading and flushing: it decides
 * whether the main file now stored may replace the backup. How writes end comes back through
 * onWriteDone, which changes only failing_ and the log.
 */
#include "runtime/browser/WebStore.hpp"

#include <utility>

#include "runtime/store/FileStore.hpp"
#include "runtime/store/RecordCodec.hpp"

namespace rt {

namespace {

std::string quoted(const std::string& name) {
    return "'" + name + "'";
}

}  // namespace

WebStore::WebStore(KeyFiles& files, Log& log) : files_(files), log_(log) {
    files_.onWriteDone = [this](const std::string& error) {
        // One line when saving starts to fail and one when it works again, not one a flush.
        if (error.empty() && failing_) log_.info("store: saving works again");
        if (!error.empty() && !failing_)
            log_.error("store: cannot save: " + error +
                       "; the game goes on and later flushes try again");
        failing_ = !error.empty();
    };
}

// Answers at once, whatever time is allowed; a caller that wants to wait has to ask again later.
bool WebStore::waitIdleFor(std::chrono::milliseconds) {
    return files_.pendingWrites() == 0;
}

Record& WebStore::open(const std::string& name) {
    // Opening a name again gives the same object, with its unsaved changes.
    if (auto it = slots_.find(name); it != slots_.end()) return *it->second.record;
    Slot& slot = slots_[name];
    slot.record = std::make_unique<Record>(*this, name);
    // The same names as on disk, so a record can move between the two.
    slot.inFiles = FileStore::isPlainName(name);
    // Such a record works as usual, but flushRecord() and keepAsideRecord() pass it over.
    if (!slot.inFiles)
        log_.error("store: record name " + quoted(name) +
                   " is not a plain file name; the record is kept in memory only");
    else
        loadInto(slot);
    return *slot.record;
}

void WebStore::loadInto(Slot& slot) {
    const std::string& name = slot.record->name();
    bool mainFound = false;
    Record::Entries entries = loadKey(mainKey(name), name, mainFound, slot.loadedMain);
    // Without a good main file the backup may be the only good state, so the next flush must leave
    // it alone.
    slot.keepBackup = mainFound;
    if (!mainFound) {
        bool backupFound = false;
        entries = loadKey(backupKey(name), name, backupFound, slot.loadedBackup);
        log_.info("store: record " + quoted(name) +
                  (backupFound ? " loaded from the backup " + backupKey(name)
                               : " starts empty (no good " + mainKey(name) + ")"));
    } else if (auto backup = files_.read(backupKey(name))) {
        // Not loaded, but kept in case the record is set aside.
        slot.loadedBackup = std::move(*backup);
    }
    for (auto& [key, value] : entries) slot.record->set(key, std::move(value));
}

// found and bytes are set only when the file decodes. A missing key returns quietly; a damaged one
// is moved aside first.
Record::Entries WebStore::loadKey(const std::string& key, const std::string& name, bool& found,
                                  std::string& bytes) {
    found = false;
    std::optional<std::string> read = files_.read(key);
    if (!read) return {};
    std::string reason;
    // Checked before decoding, so an oversized file is never parsed.
    if (read->size() > RecordCodec::MAX_FILE_BYTES) {
        reason = "larger than " + std::to_string(RecordCodec::MAX_FILE_BYTES) + " bytes";
    } else {
        RecordCodec::Decoded decoded = RecordCodec::decode(*read);
        if (decoded.ok()) {
            found = true;
            bytes = std::move(*read);
            return std::move(decoded.entries);
        }
        reason = decoded.error;
    }
    std::string aside = asideKey(key);
    // Both changes go in one write, so the damaged bytes stand under the old key or the new one
    // and are not lost between.
    files_.write({{aside, std::move(*read)}, {key, std::nullopt}});
    log_.warn("store: save file " + key + " of record " + quoted(name) + " is damaged (" + reason +
              "); moved it to " + aside);
    return {};
}

// With "-1" and "-2" taken, the answer ends in "-3"; earlier damaged files are not overwritten.
std::string WebStore::asideKey(const std::string& key) const {
    for (int n = 1;; ++n) {
        std::string candidate = key + ".damaged-" + std::to_string(n);
        if (!files_.has(candidate)) return candidate;
    }
}

void WebStore::flushRecord(const Record& record) {
    auto it = slots_.find(record.name());
    // Comparing addresses keeps another Record of the same name from overwriting this one's file.
    if (it == slots_.end() || it->second.record.get() != &record || !it->second.inFiles) return;
    Slot& slot = it->second;
    size_t dropped = RecordCodec::encodeBody(record.entries(), slot.body);
    if (dropped > 0 && !slot.warnedDroppedKeys) {
        slot.warnedDroppedKeys = true;
        log_.warn("store: record " + quoted(record.name()) + " has " + std::to_string(dropped) +
                  " key(s) that are not valid UTF-8; they are not saved");
    }
    // Nothing is written in this case, so the last saved state stays in place.
    if (slot.body.size() > RecordCodec::MAX_BODY_BYTES) {
        log_.error("store: cannot save record " + quoted(record.name()) +
                   ": the record is too large to save (" + std::to_string(slot.body.size()) +
                   " bytes)");
        return;
    }
    // The header is made from the finished body, so it has to come after encodeBody().
    RecordCodec::encodeHeader(slot.body, slot.header);
    std::vector<KeyFiles::Change> changes;
    const std::string main = mainKey(record.name());
    // After a damaged main file and a good backup B, the first flush writes A1 and leaves B. The
    // second moves A1 to the backup and writes A2, both in one change set.
    if (slot.keepBackup) {
        if (auto old = files_.read(main)) changes.emplace_back(backupKey(record.name()), *old);
    }
    changes.emplace_back(main, slot.header + slot.body);
    files_.write(std::move(changes));
    slot.keepBackup = true;
}

// Saves the bytes as they were when loaded, even if later flushes have replaced both keys. True
// means that at least one file was put aside.
bool WebStore::keepAsideRecord(const Record& record) {
    auto it = slots_.find(record.name());
    if (it == slots_.end() || it->second.record.get() != &record || !it->second.inFiles)
        return false;
    Slot& slot = it->second;
    bool kept = false;
    for (auto [key, bytes] : {std::pair{mainKey(record.name()), &slot.loadedMain},
                              std::pair{backupKey(record.name()), &slot.loadedBackup}}) {
        // Empty means that nothing good was loaded from this key, or that it was put aside before.
        if (bytes->empty()) continue;
        std::string aside = asideKey(key);
        files_.write({{aside, std::move(*bytes)}});
        log_.warn("store: record " + quoted(record.name()) + " is started anew; kept what " + key +
                  " held as " + aside);
        kept = true;
        // A moved-from string has no certain content, so it is emptied outright; a second call
        // then keeps nothing twice.
        bytes->clear();
    }
    return kept;
}

}  // namespace rt
