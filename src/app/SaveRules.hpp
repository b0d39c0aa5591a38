#pragma once
// How a reader of the save record treats a key. A value that is missing, not a number (an
// array where a number belongs, an unusable value) or otherwise damaged gives the field its
// initial value; damaged keys are remembered so that the reader can say so in one log line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Log.hpp"
#include "runtime/Store.hpp"

class SaveRules {
public:
    explicit SaveRules(const rt::Record& record) : record_(record) {}

    // The key's number; nothing when it is missing or damaged.
    std::optional<double> number(std::string_view key);
    // Used only when present and, read as the field's type, at least 1.
    double realAtLeastOne(std::string_view key, double initial);
    int32_t intAtLeastOne(std::string_view key, int32_t initial);
    // Present and at least 0, else `initial`.
    int32_t intAtLeastZero(std::string_view key, int32_t initial);
    // Missing (or damaged) counts as 0.
    int32_t intOrZero(std::string_view key);
    // 1 only when the stored value is exactly 1.
    int32_t flagExactlyOne(std::string_view key);

    void markDamaged(std::string_view key);
    const std::vector<std::string>& damaged() const { return damaged_; }
    // One warning naming every damaged key, if there was any.
    void logDamaged(rt::Log& log, std::string_view reader) const;

private:
    const rt::Record& record_;
    std::vector<std::string> damaged_;
};
