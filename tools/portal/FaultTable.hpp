#pragma once
// Which addresses of the portal misbehave, and how. A rule names a path ("*" for every one),
// optionally narrowed by query values ("/ad/morunda/morunda_icon.php?icon_no=2"), and may
// run out after a number of requests. Safe to use from the server's worker threads.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace portal {

enum class Fault {
    None,
    NotFound,     // HTTP 404
    ServerError,  // HTTP 500
    Title404,     // 200, a page titled "404 Not Found"
    TitleJa,      // 200, a page titled "ページが見つかりません"
    NoTitle,      // 200, a page without a title
    Slow,         // the right answer, after the slow delay
    Silent,       // the connection is held and never answered
};

// "404", "500", "title-404", "title-ja", "no-title", "slow", "silent" and "none".
std::optional<Fault> faultFromName(std::string_view name);
std::string_view faultName(Fault fault);
// Every name faultFromName() takes, for help texts.
std::string faultNames();

using Query = std::multimap<std::string, std::string>;

class FaultTable {
public:
    // Far more places than the game has addresses; a table past it would only grow and slow
    // every request down.
    static constexpr size_t MAX_RULES = 256;

    // "PATH=MODE" or "PATH=MODE*N" as the command line gives it; false (with `error`) when
    // it is not one, or the table is full.
    bool addRule(std::string_view rule, std::string& error);
    // `where` is a path with an optional "?k=v&..." part; times 0 means for good. Fault::None
    // removes the rules of that place. False, and nothing changed, when a new place would take
    // the table past MAX_RULES (a place already there may always be changed).
    bool set(std::string_view where, Fault fault, int times = 0);
    void clear();

    // The fault for one request; a counted rule is used up by it. The most specific rule
    // wins: the exact path with query values, then the exact path, then "*".
    Fault take(const std::string& path, const Query& query);

private:
    struct Rule {
        std::string path;
        Query match;
        Fault fault = Fault::None;
        int left = 0;  // 0: for good
    };
    static int rank(const Rule& rule, const std::string& path, const Query& query);

    std::mutex mutex_;
    std::vector<Rule> rules_;
};

}  // namespace portal
