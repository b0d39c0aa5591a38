#pragma once
// The store of the browser build: the same record bytes and load rules as the store on disk
// (FileStore.hpp, docs/save-file-format.md), kept in KeyFiles. Record <name> lives under the
// key "<name>.sav", the previous good state under "<name>.sav.bak"; both change in one write,
// so a closed tab leaves the old state or the new one. A damaged file is moved aside to
// "<name>.sav.damaged-<n>" and loading falls back to the backup, then to an empty record.
//
// Single-threaded: a flush encodes the record and hands the bytes over at once, so the write
// is under way even if the page closes right after.

#include <map>
#include <memory>
#include <string>

#include "runtime/Log.hpp"
#include "runtime/Store.hpp"
#include "runtime/browser/KeyFiles.hpp"

namespace rt {

class WebStore : public Store {
public:
    static constexpr const char* EXTENSION = ".sav";

    WebStore(KeyFiles& files, Log& log);

    Record& open(const std::string& name) override;
    // Nothing here can wait: the page writes in the background.
    void waitIdle() override {}
    // True once every write handed over has lasted.
    bool waitIdleFor(std::chrono::milliseconds) override;

    static std::string mainKey(const std::string& name) { return name + EXTENSION; }
    static std::string backupKey(const std::string& name) { return mainKey(name) + ".bak"; }

protected:
    void flushRecord(const Record& record) override;
    bool keepAsideRecord(const Record& record) override;

private:
    struct Slot {
        std::unique_ptr<Record> record;
        bool inFiles = false;
        // A main file known to be good stands, so a write keeps it as the backup.
        bool keepBackup = false;
        bool warnedDroppedKeys = false;
        std::string loadedMain;
        std::string loadedBackup;
        std::string body;
        std::string header;
    };

    void loadInto(Slot& slot);
    Record::Entries loadKey(const std::string& key, const std::string& name, bool& found,
                            std::string& bytes);
    // The first "<key>.damaged-<n>" not yet taken.
    std::string asideKey(const std::string& key) const;

    KeyFiles& files_;
    Log& log_;
    std::map<std::string, Slot, std::less<>> slots_;
    bool failing_ = false;
};

}  // namespace rt
