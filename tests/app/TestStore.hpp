#pragma once
// An in-memory store for the rules' tests that keeps what each flush wrote, so a test can
// "kill" the game and start again from the last flushed state.

#include <map>
#include <memory>
#include <string>

#include "runtime/Store.hpp"

namespace testing_store {

using Entries = std::map<std::string, rt::Value, std::less<>>;

// A copy that shares no array with the original.
inline rt::Value deepCopy(const rt::Value& value) {
    const rt::ArrayRef& array = value.array();
    if (!array) return value;
    auto copy = std::make_shared<rt::Array>();
    for (const rt::Value& element : *array) copy->push_back(deepCopy(element));
    return rt::Value(copy);
}

inline rt::ArrayRef list(std::initializer_list<rt::Value> values) {
    return std::make_shared<rt::Array>(values);
}

class TestStore : public rt::Store {
public:
    rt::Record& open(const std::string& name) override {
        auto& slot = records_[name];
        if (!slot) slot = std::make_unique<rt::Record>(*this, name);
        return *slot;
    }
    void waitIdle() override {}

    int flushes = 0;
    // The record as the last flush left it on "disk".
    Entries flushed;

    // A new store holding only what was flushed, as a relaunch after a kill would see it.
    std::unique_ptr<TestStore> relaunch(const std::string& name) const {
        auto next = std::make_unique<TestStore>();
        rt::Record& record = next->open(name);
        for (const auto& [key, value] : flushed) record.set(key, deepCopy(value));
        return next;
    }

protected:
    void flushRecord(const rt::Record& record) override {
        ++flushes;
        flushed.clear();
        for (const auto& [key, value] : record.entries()) flushed.emplace(key, deepCopy(value));
    }

private:
    std::map<std::string, std::unique_ptr<rt::Record>> records_;
};

}  // namespace testing_store
