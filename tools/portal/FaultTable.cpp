/*
 * Keeps a mutex-guarded list of rules that turn requests into faults. addRule() takes the
 * command-line form apart and hands it to set(), which replaces whatever rule stood for the same
 * place; take() ranks the rules against a request, picks the best and counts it down. Text is
 * parsed before the lock is taken, and rules_ is touched only while it is held.
 */
#include "FaultTable.hpp"

#include <algorithm>
#include <charconv>

namespace portal {

namespace {

struct NamedFault {
    std::string_view name;
    Fault fault;
};

constexpr NamedFault NAMES[] = {
    {"none", Fault::None},          {"404", Fault::NotFound},     {"500", Fault::ServerError},
    {"title-404", Fault::Title404}, {"title-ja", Fault::TitleJa}, {"no-title", Fault::NoTitle},
    {"slow", Fault::Slow},          {"silent", Fault::Silent},
};

// "a=1&b=2" into its pairs; no percent-decoding, the rules are written by hand.
Query parseMatch(std::string_view text) {
    Query query;
    while (!text.empty()) {
        size_t amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        size_t eq = pair.find('=');
        // Empty pairs, as in "a=1&&b=2", are skipped; a pair without '=' is kept with an empty
        // value.
        if (!pair.empty())
            query.emplace(std::string(pair.substr(0, eq)),
                          eq == std::string_view::npos ? "" : std::string(pair.substr(eq + 1)));
        // Must come before remove_prefix(): npos + 1 wraps to 0, so the last pair would be read
        // again forever.
        if (amp == std::string_view::npos) break;
        text.remove_prefix(amp + 1);
    }
    return query;
}

// Further values in the request don't matter, and a repeated key fits when one of its values does.
// An empty `wanted` fits any query.
bool hasAll(const Query& query, const Query& wanted) {
    return std::all_of(wanted.begin(), wanted.end(), [&](const auto& kv) {
        auto [first, last] = query.equal_range(kv.first);
        return std::any_of(first, last, [&](const auto& q) { return q.second == kv.second; });
    });
}

}  // namespace

std::optional<Fault> faultFromName(std::string_view name) {
    for (const NamedFault& n : NAMES)
        if (n.name == name) return n.fault;
    return std::nullopt;
}

std::string_view faultName(Fault fault) {
    for (const NamedFault& n : NAMES)
        if (n.fault == fault) return n.name;
    return "?";
}

std::string faultNames() {
    std::string all;
    for (const NamedFault& n : NAMES) {
        if (!all.empty()) all += ", ";
        all += n.name;
    }
    return all;
}

bool FaultTable::addRule(std::string_view rule, std::string& error) {
    // The last '=' splits the rule, because the query part has its own: "/a?n=2=500*3" gives the
    // place "/a?n=2", the mode "500" and 3 times.
    size_t eq = rule.rfind('=');
    if (eq == std::string_view::npos || eq == 0 || (rule[0] != '/' && rule[0] != '*')) {
        error = "\"" + std::string(rule) + "\" is not PATH=MODE";
        return false;
    }
    std::string_view mode = rule.substr(eq + 1);
    int times = 0;
    if (size_t star = mode.find('*'); star != std::string_view::npos) {
        std::string_view count = mode.substr(star + 1);
        auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), times);
        // A written 0 is refused here, since set() would take it as a rule that never runs out.
        if (ec != std::errc() || end != count.data() + count.size() || times < 1) {
            error = "\"" + std::string(count) + "\" is not a count of requests";
            return false;
        }
        mode = mode.substr(0, star);
    }
    std::optional<Fault> fault = faultFromName(mode);
    if (!fault) {
        error = "unknown fault \"" + std::string(mode) + "\" (one of " + faultNames() + ")";
        return false;
    }
    if (set(rule.substr(0, eq), *fault, times)) return true;
    error = "too many rules (at most " + std::to_string(MAX_RULES) + ")";
    return false;
}

bool FaultTable::set(std::string_view where, Fault fault, int times) {
    size_t q = where.find('?');
    Rule rule;
    rule.path = std::string(where.substr(0, q));
    if (q != std::string_view::npos) rule.match = parseMatch(where.substr(q + 1));
    rule.fault = fault;
    rule.left = std::max(times, 0);
    std::lock_guard lock(mutex_);
    // Removing first lets a place be changed even in a full table. Queries are sorted by key, so
    // "?a=1&b=2" and "?b=2&a=1" are the same place.
    const size_t removed = std::erase_if(
        rules_, [&](const Rule& r) { return r.path == rule.path && r.match == rule.match; });
    if (fault == Fault::None) return true;
    if (removed == 0 && rules_.size() >= MAX_RULES) return false;
    rules_.push_back(std::move(rule));
    return true;
}

void FaultTable::clear() {
    std::lock_guard lock(mutex_);
    rules_.clear();
}

// 0 means no match. A "*" rule scores 1 with or without query values, so between two of those that
// fit, take() keeps the earlier one.
int FaultTable::rank(const Rule& rule, const std::string& path, const Query& query) {
    if (rule.path == "*") return rule.match.empty() || hasAll(query, rule.match) ? 1 : 0;
    if (rule.path != path) return 0;
    if (rule.match.empty()) return 2;
    return hasAll(query, rule.match) ? 3 : 0;
}

Fault FaultTable::take(const std::string& path, const Query& query) {
    std::lock_guard lock(mutex_);
    auto best = rules_.end();
    int bestRank = 0;
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        int r = rank(*it, path, query);
        if (r > bestRank) {
            bestRank = r;
            best = it;
        }
    }
    if (best == rules_.end()) return Fault::None;
    Fault fault = best->fault;
    // A rule on its last request is erased, not left at 0, which would make it permanent.
    if (best->left > 0 && --best->left == 0) rules_.erase(best);
    return fault;
}

}  // namespace portal
