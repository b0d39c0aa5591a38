#pragma once
// The store on disk: record <name> lives in <folder>/<name>.sav, with the previous good state
// in <name>.sav.bak. A flush serialises the record on the calling thread and hands the bytes
// to one writer thread, which always writes the newest state of each record (flushes that
// arrive while it is busy collapse into one write). Loading falls back from a damaged file to
// the backup, then to an empty record, and moves every damaged file aside. See
// docs/save-file-format.md.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Log.hpp"
#include "runtime/Store.hpp"
#include "runtime/store/DurableFile.hpp"
#include "runtime/store/SaveDir.hpp"

namespace rt {

class FileStore : public Store {
public:
    static constexpr const char* EXTENSION = ".sav";

    struct Options {
        // Added before every write, to stand for a slow disk (benchmarks, tests).
        std::chrono::microseconds writeDelay{0};
    };

    // An empty folder keeps every record in memory only (said once in the log).
    FileStore(std::string folder, Log& log);
    FileStore(std::string folder, Log& log, Options options);
    // Waits until every flush is on disk.
    ~FileStore() override;
    FileStore(const FileStore&) = delete;
    FileStore& operator=(const FileStore&) = delete;

    Record& open(const std::string& name) override;
    // Returns once every flush so far is on disk, or has failed and been logged.
    void waitIdle() override;
    bool waitIdleFor(std::chrono::milliseconds bound) override;

    const std::string& folder() const { return folder_; }
    // The files of a record; the name must be a plain file name (letters, digits, '_', '-').
    DurableFile::Paths pathsOf(const std::string& name) const;
    static bool isPlainName(const std::string& name);

protected:
    void flushRecord(const Record& record) override;
    bool keepAsideRecord(const Record& record) override;

private:
    struct Slot {
        std::unique_ptr<Record> record;
        DurableFile::Paths paths;
        bool onDisk = false;
        // Game thread only: the body being built.
        std::string scratch;
        bool warnedDroppedKeys = false;
        // The good files as read at the load, kept (a few kilobytes) until the record is set
        // aside.
        std::string loadedMain;
        std::string loadedBackup;
        // Under the mutex: the newest body not yet taken by the writer.
        std::string pending;
        bool dirty = false;
        // Writer only.
        std::string working;
        std::string header;
        bool keepBackup = false;
        bool failing = false;
    };

    // Every store line goes through here, control characters escaped.
    void say(LogLevel level, std::string_view line);
    void loadInto(Slot& slot);
    Record::Entries loadFile(const std::string& path, const std::string& name, bool& found,
                             std::string& bytes);
    void writerLoop();
    void writeSlot(Slot& slot);

    std::string folder_;
    Log& log_;
    Options options_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<std::string, std::unique_ptr<Slot>, std::less<>> slots_;
    uint64_t requested_ = 0;
    uint64_t written_ = 0;
    bool anyDirty_ = false;
    bool stopping_ = false;
    // Writer only: the slots taken in one pass.
    std::vector<Slot*> batch_;
    std::thread writer_;
};

}  // namespace rt
