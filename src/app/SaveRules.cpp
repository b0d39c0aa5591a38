/*
 * Reads numbers out of the save record and falls back to a default when a value is missing or
 * unfit. The typed readers all go through number(), which notes a key as damaged when it exists
 * but holds no number. A missing key or a number outside its range takes the fallback without
 * being noted, so logDamaged stays silent about those.
 */
#include "app/SaveRules.hpp"

#include "app/IntMath.hpp"

std::optional<double> SaveRules::number(std::string_view key) {
    const rt::Value* value = record_.get(key);
    if (!value) return std::nullopt;
    auto result = value->number();
    if (!result) markDamaged(key);
    return result;
}

double SaveRules::realAtLeastOne(std::string_view key, double initial) {
    auto stored = number(key);
    return stored && *stored >= 1 ? *stored : initial;
}

int32_t SaveRules::intAtLeastOne(std::string_view key, int32_t initial) {
    auto stored = number(key);
    if (!stored) return initial;
    // The bound is tested after conversion, so it applies to the integer the game will use.
    int32_t value = IntMath::fromReal(*stored);
    return value >= 1 ? value : initial;
}

int32_t SaveRules::intAtLeastZero(std::string_view key, int32_t initial) {
    auto stored = number(key);
    if (!stored) return initial;
    int32_t value = IntMath::fromReal(*stored);
    return value >= 0 ? value : initial;
}

int32_t SaveRules::intOrZero(std::string_view key) {
    auto stored = number(key);
    return stored ? IntMath::fromReal(*stored) : 0;
}

int32_t SaveRules::flagExactlyOne(std::string_view key) {
    auto stored = number(key);
    return stored && *stored == 1 ? 1 : 0;
}

void SaveRules::markDamaged(std::string_view key) {
    // Reading one damaged key twice still names it once in the warning.
    for (const std::string& known : damaged_) {
        if (known == key) return;
    }
    damaged_.emplace_back(key);
}

void SaveRules::logDamaged(rt::Log& log, std::string_view reader) const {
    if (damaged_.empty()) return;
    std::string line(reader);
    line += ": damaged save values read as missing:";
    for (const std::string& key : damaged_) line += " " + key;
    log.warn(line);
}
