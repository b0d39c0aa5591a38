/*
 * Keeps named records in memory and saves them through one background writer thread. Opening a
 * record loads its main file, or the backup when the main one is missing or bad. A flush encodes
 * the record on the calling thread and swaps the bytes into a pending buffer under the mutex; the
 * writer swaps them out again and does the disk work unlocked. Two counters, requested and
 * written, let callers wait for their flushes. The lookups in the slot map take no lock, so
 * opening and flushing belong on one thread.
 */
#include "runtime/store/FileStore.hpp"

#include <algorithm>
#include <utility>

#include "runtime/store/RecordCodec.hpp"

namespace rt {

namespace {

constexpr size_t MAX_NAME_LENGTH = 100;

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

std::string quoted(const std::string& name) {
    return "'" + name + "'";
}

// Paths come from the user: a line break or an escape sequence in a folder name must not
// split a log line or reach the terminal.
std::string printable(std::string_view line) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, so UTF-8 names stay readable. A backslash is doubled,
        // which keeps a real one distinct from an escape; byte 0x1b comes out as \x1b.
        if (byte >= 0x20 && byte != 0x7f && c != '\\') {
            out += c;
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += "\\x";
            out += HEX[byte >> 4];
            out += HEX[byte & 0xf];
        }
    }
    return out;
}

}  // namespace

FileStore::FileStore(std::string folder, Log& log) : FileStore(std::move(folder), log, Options{}) {}

// A folder that cannot be made is only logged, since writeSlot tries again before each write. The
// thread starts last, when all members it uses are ready.
FileStore::FileStore(std::string folder, Log& log, Options options)
    : folder_(std::move(folder)), log_(log), options_(options) {
    if (folder_.empty()) {
        say(LogLevel::Error,
            "store: no save folder is known (set HOME or XDG_DATA_HOME, or give a save folder); "
            "progress is kept in memory only");
    } else if (std::string error = DurableFile::makeFolder(folder_); !error.empty()) {
        say(LogLevel::Error, "store: " + error + "; saving will try again at every flush");
    }
    writer_ = std::thread([this] { writerLoop(); });
}

FileStore::~FileStore() {
    {
        // Setting the flag under the mutex keeps the writer from missing the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // The writer finishes pending flushes before it ends; after the join its failing flags can be
    // read without a lock.
    writer_.join();
    for (auto& [name, slot] : slots_)
        if (slot->failing)
            say(LogLevel::Error, "store: the last state of record " + quoted(name) +
                                     " could not be saved; it is lost");
}

void FileStore::say(LogLevel level, std::string_view line) {
    log_.write(level, printable(line));
}

// Neither a dot nor a slash is allowed, so a name such as ../x is refused.
bool FileStore::isPlainName(const std::string& name) {
    return !name.empty() && name.size() <= MAX_NAME_LENGTH &&
           std::all_of(name.begin(), name.end(), isNameChar);
}

// All three files share one folder, so the renames between them stay within it.
DurableFile::Paths FileStore::pathsOf(const std::string& name) const {
    std::string main = folder_ + "/" + name + EXTENSION;
    return {folder_, main, main + ".bak", main + ".tmp"};
}

Record& FileStore::open(const std::string& name) {
    if (auto it = slots_.find(name); it != slots_.end()) return *it->second->record;
    auto slot = std::make_unique<Slot>();
    slot->record = std::make_unique<Record>(*this, name);
    // The name becomes a file name, so it must not be able to reach another folder.
    slot->onDisk = !folder_.empty() && isPlainName(name);
    if (!folder_.empty() && !slot->onDisk)
        say(LogLevel::Error, "store: record name " + quoted(name) +
                                 " is not a plain file name; the record is kept in memory only");
    if (slot->onDisk) {
        slot->paths = pathsOf(name);
        loadInto(*slot);
    }
    Record& record = *slot->record;
    // The writer walks the map under this mutex, so the insertion must hold it too. Loading is
    // done before that, so the writer never sees a half-loaded slot.
    std::lock_guard lock(mutex_);
    slots_.emplace(name, std::move(slot));
    return record;
}

void FileStore::loadInto(Slot& slot) {
    const std::string& name = slot.record->name();
    bool mainFound = false;
    Record::Entries entries = loadFile(slot.paths.main, name, mainFound, slot.loadedMain);
    // Only a main file known to be good may become the backup.
    slot.keepBackup = mainFound;
    if (!mainFound) {
        bool backupFound = false;
        entries = loadFile(slot.paths.backup, name, backupFound, slot.loadedBackup);
        say(LogLevel::Info,
            "store: record " + quoted(name) +
                (backupFound ? " loaded from the backup " + slot.paths.backup
                             : " starts empty (no good file at " + slot.paths.main + ")"));
    } else {
        // Not loaded, but kept in case the record is set aside (the first flush replaces it).
        DurableFile::ReadResult backup =
            DurableFile::read(slot.paths.backup, RecordCodec::MAX_FILE_BYTES);
        // A backup that cannot be read is passed over silently here; loadedBackup then stays empty
        // and keepAsideRecord skips it.
        if (backup.status == DurableFile::ReadStatus::Read)
            slot.loadedBackup = std::move(backup.bytes);
    }
    for (auto& [key, value] : entries) slot.record->set(key, std::move(value));
}

// Sets found only when the file was read and decoded, and then hands its raw bytes to the caller
// as well. A missing file is no fault and gives no entries. One that fails to read or decode is
// moved aside, so that later saves do not overwrite it.
Record::Entries FileStore::loadFile(const std::string& path, const std::string& name, bool& found,
                                    std::string& bytes) {
    found = false;
    DurableFile::ReadResult read = DurableFile::read(path, RecordCodec::MAX_FILE_BYTES);
    if (read.status == DurableFile::ReadStatus::Missing) return {};
    std::string reason = read.error;
    if (read.status == DurableFile::ReadStatus::Read) {
        RecordCodec::Decoded decoded = RecordCodec::decode(read.bytes);
        if (decoded.ok()) {
            found = true;
            bytes = std::move(read.bytes);
            return std::move(decoded.entries);
        }
        reason = decoded.error;
    }
    std::string movedTo;
    std::string moveError = DurableFile::moveAside(path, movedTo);
    say(LogLevel::Warn, "store: save file " + path + " of record " + quoted(name) +
                            " is damaged (" + reason + "); " +
                            (moveError.empty() ? "moved it to " + movedTo : moveError));
    return {};
}

void FileStore::flushRecord(const Record& record) {
    auto it = slots_.find(record.name());
    // The address check refuses a different record that merely has the same name. Records kept in
    // memory only also stop here.
    if (it == slots_.end() || it->second->record.get() != &record || !it->second->onDisk) return;
    Slot& slot = *it->second;
    // Encoding happens outside the lock, in a buffer the writer never touches, so a large record
    // does not hold it up.
    size_t dropped = RecordCodec::encodeBody(record.entries(), slot.scratch);
    if (dropped > 0 && !slot.warnedDroppedKeys) {
        slot.warnedDroppedKeys = true;
        say(LogLevel::Warn, "store: record " + quoted(record.name()) + " has " +
                                std::to_string(dropped) +
                                " key(s) that are not valid UTF-8; they are not saved");
    }
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps every buffer's capacity: no allocation once the sizes settle.
        slot.pending.swap(slot.scratch);
        slot.dirty = true;
        anyDirty_ = true;
        // Flushes that come before the writer wakes are merged: the newer bytes replace the
        // pending ones, and one write answers for both counts.
        ++requested_;
    }
    wake_.notify_one();
}

void FileStore::waitIdle() {
    std::unique_lock lock(mutex_);
    // The target is fixed at the call, so later flushes do not prolong the wait. A failed write
    // counts as done too: this waits for the attempt, not for success.
    uint64_t target = requested_;
    idle_.wait(lock, [&] { return written_ >= target; });
}

// Returns false when the time runs out before the flushes requested so far were handled.
bool FileStore::waitIdleFor(std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    uint64_t target = requested_;
    return idle_.wait_for(lock, bound, [&] { return written_ >= target; });
}

void FileStore::writerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return anyDirty_ || stopping_; });
        // Reached with nothing dirty only when stopping, so a stop request never discards a
        // pending flush.
        if (!anyDirty_) return;
        // Taken together with the buffers under one lock. If requested_ goes from 5 to 7 during
        // the write, written_ becomes 5 and the waiters for 7 sleep on until the next round.
        uint64_t upTo = requested_;
        batch_.clear();
        for (auto& [name, slot] : slots_) {
            if (!slot->dirty) continue;
            slot->working.swap(slot->pending);
            slot->dirty = false;
            // The slots are held by pointer, so these addresses stay good if open() inserts
            // another while the mutex is released.
            batch_.push_back(slot.get());
        }
        anyDirty_ = false;
        lock.unlock();
        for (Slot* slot : batch_) writeSlot(*slot);
        lock.lock();
        written_ = upTo;
        idle_.notify_all();
    }
}

// Runs on the writer thread without the mutex; it uses working, header, keepBackup and failing,
// which flushes leave alone.
void FileStore::writeSlot(Slot& slot) {
    if (options_.writeDelay.count() > 0) std::this_thread::sleep_for(options_.writeDelay);
    std::string error;
    std::string movedAside;
    // An oversized record fails before any file is touched, so the last saved state stays on disk.
    if (slot.working.size() > RecordCodec::MAX_BODY_BYTES) {
        error =
            "the record is too large to save (" + std::to_string(slot.working.size()) + " bytes)";
    } else {
        RecordCodec::encodeHeader(slot.working, slot.header);
        error = DurableFile::makeFolder(folder_);
        if (error.empty())
            error = DurableFile::replace(slot.paths, slot.header, slot.working, slot.keepBackup,
                                         movedAside);
    }
    const std::string& name = slot.record->name();
    if (!movedAside.empty())
        say(LogLevel::Warn, "store: a folder stood at " + slot.paths.temp + "; moved it to " +
                                movedAside + " to save record " + quoted(name));
    if (error.empty()) {
        // The main file is now known to be good, so the next save may turn it into the backup.
        // After a damaged main file the first save runs with this false, which leaves the older
        // good backup in place.
        slot.keepBackup = true;
        if (slot.failing) say(LogLevel::Info, "store: record " + quoted(name) + " is saved again");
        slot.failing = false;
        return;
    }
    // One line when saving starts to fail, not one a second.
    if (!slot.failing)
        say(LogLevel::Error, "store: cannot save record " + quoted(name) + ": " + error +
                                 "; the game goes on and later flushes try again");
    slot.failing = true;
}

}  // namespace rt

namespace rt {

// Returns true when at least one copy was written. A record that loaded nothing from disk has
// nothing to keep and gives false.
bool FileStore::keepAsideRecord(const Record& record) {
    auto it = slots_.find(record.name());
    if (it == slots_.end() || it->second->record.get() != &record || !it->second->onDisk)
        return false;
    Slot& slot = *it->second;
    if (slot.loadedMain.empty() && slot.loadedBackup.empty()) return false;
    // Flushes since the load may have replaced the files already, so the bytes read at the
    // load are what is kept; no write may be under way meanwhile.
    waitIdle();
    bool kept = false;
    for (auto [path, bytes] : {std::pair{&slot.paths.main, &slot.loadedMain},
                               std::pair{&slot.paths.backup, &slot.loadedBackup}}) {
        if (bytes->empty()) continue;
        std::string keptAs;
        std::string error = DurableFile::writeAside(*path, *bytes, keptAs);
        say(error.empty() ? LogLevel::Warn : LogLevel::Error,
            "store: record " + quoted(record.name()) + " is started anew; " +
                (error.empty() ? "kept what " + *path + " held as " + keptAs : error));
        kept = kept || error.empty();
        // Each copy is offered once, whether or not writing it worked; a second call finds both
        // empty. Clearing alone would keep the memory reserved, hence the shrink.
        bytes->clear();
        bytes->shrink_to_fit();
    }
    return kept;
}

}  // namespace rt
