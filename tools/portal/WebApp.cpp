/*
 * Serves static files from one folder, choosing between a file and its precompressed twin and
 * replying 304 when the client's copy is current. open() must succeed first: it sets root_, the
 * only state, which answer() reads and never changes. answer() turns the address into a relative
 * path, checks where the file really lies, picks the twin by Accept-Encoding, and compares the tag
 * with If-None-Match. A request that fails a step gets a short plain-text answer instead.
 */
#include "WebApp.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace portal {

namespace {

namespace fs = std::filesystem;

struct TypeOf {
    std::string_view extension;
    std::string_view type;
};
// The count must match the entries: a missing one would leave an empty extension, which
// ends_with() finds in every name.
constexpr std::array<TypeOf, 13> TYPES = {{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".data", "application/octet-stream"},
    {".webmanifest", "application/manifest+json"},
    {".json", "application/json"},
    {".png", "image/png"},
    {".ogg", "audio/ogg"},
    {".wav", "audio/wav"},
    {".css", "text/css; charset=utf-8"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".txt", "text/plain; charset=utf-8"},
}};

// The twins a client may be sent instead, best first.
struct Coding {
    std::string_view name;
    std::string_view suffix;
};
constexpr std::array<Coding, 2> CODINGS = {{{"br", ".br"}, {"gzip", ".gz"}}};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) return false;
    }
    return true;
}

// The path below the folder, segment by segment, or nothing when a segment is unsafe.
std::optional<fs::path> relativeFile(std::string_view rest) {
    if (rest.empty()) return fs::path("index.html");
    fs::path out;
    size_t start = 0;
    // The bound is <= so that a trailing slash yields one last empty segment: for "docs/" the
    // second round starts at 5, the size, and gives docs/index.html. For "a.js" start becomes 5,
    // past the size of 4, and the loop ends.
    while (start <= rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string_view::npos) end = rest.size();
        std::string_view segment = rest.substr(start, end - start);
        bool last = end == rest.size();
        if (segment.empty() && last && !out.empty()) return out / "index.html";
        // The empty test comes first because front() needs a character. A leading dot covers ".",
        // ".." and hidden names at once. The explicit length of 2 keeps the NUL in the set, where
        // a plain literal would end.
        if (segment.empty() || segment.front() == '.' ||
            segment.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos)
            return std::nullopt;
        out /= std::string(segment);
        start = end + 1;
    }
    return out;
}

std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// A regular file whose real place lies inside `root` (itself a real path).
bool insideAndRegular(const fs::path& root, const fs::path& file) {
    std::error_code ec;
    fs::path real = fs::canonical(file, ec);
    if (ec || !fs::is_regular_file(real, ec)) return false;
    // Compares whole path components, not characters: with the root /srv/web, /srv/web/a.js uses
    // up the root and passes, while /srv/web2/a.js differs at the last component and fails.
    auto [r, f] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return r == root.end();
}

// Changes whenever the file is rebuilt: its size and time of change.
std::string etagOf(const fs::path& file, std::string_view coding) {
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    auto time = static_cast<uint64_t>(fs::last_write_time(file, ec).time_since_epoch().count());
    std::string tag = "\"" + std::to_string(size) + "-" + std::to_string(time);
    // Each coding needs a tag of its own, or a client holding the gzip bytes could be told they
    // match the br ones. A 1200-byte br twin gets "1200-TIME-br", quotes included.
    if (!coding.empty()) tag += "-" + std::string(coding);
    return tag + "\"";
}

bool matchesTag(std::string_view ifNoneMatch, std::string_view tag) {
    size_t start = 0;
    while (start < ifNoneMatch.size()) {
        size_t end = ifNoneMatch.find(',', start);
        if (end == std::string_view::npos) end = ifNoneMatch.size();
        std::string_view one = trim(ifNoneMatch.substr(start, end - start));
        if (one.starts_with("W/")) one.remove_prefix(2);
        if (one == tag || one == "*") return true;
        start = end + 1;
    }
    return false;
}

WebAnswer plain(int status, std::string body) {
    WebAnswer a;
    a.status = status;
    a.body = std::move(body);
    return a;
}

}  // namespace

bool WebApp::open(const fs::path& folder, std::string& error) {
    std::error_code ec;
    fs::path real = fs::canonical(folder, ec);
    if (ec || !fs::is_regular_file(real / "index.html", ec)) {
        error = "no web app in " + folder.string() + " (index.html missing; make web builds it)";
        return false;
    }
    // Kept only once the index page is found, so a failed first open() leaves isOpen() false.
    // insideAndRegular() needs this path canonical: a root named through a link would match no
    // real path.
    root_ = real;
    return true;
}

bool WebApp::owns(std::string_view path) {
    // The slash test keeps /player out; a path that passes starts_with() but is not equal is
    // longer, so the index exists.
    return path == PREFIX || (path.starts_with(PREFIX) && path[PREFIX.size()] == '/');
}

std::string WebApp::contentType(std::string_view name) {
    for (const TypeOf& t : TYPES) {
        if (name.ends_with(t.extension)) return std::string(t.type);
    }
    return "application/octet-stream";
}

bool WebApp::accepts(std::string_view acceptEncoding, std::string_view coding) {
    size_t start = 0;
    while (start < acceptEncoding.size()) {
        size_t end = acceptEncoding.find(',', start);
        if (end == std::string_view::npos) end = acceptEncoding.size();
        std::string_view item = trim(acceptEncoding.substr(start, end - start));
        start = end + 1;
        size_t semicolon = item.find(';');
        std::string_view name = trim(item.substr(0, semicolon));
        if (!equalsIgnoringCase(name, coding) && name != "*") continue;
        if (semicolon == std::string_view::npos) return true;
        std::string_view param = trim(item.substr(semicolon + 1));
        if (!param.starts_with("q=") && !param.starts_with("Q=")) return true;
        // q=0, 0.0, 0.00, 0.000: refused.
        std::string_view q = param.substr(2);
        // A digit from 1 to 9 means accepted: q=0.5 has a 5 left over, q=0.000 has nothing.
        return q.find_first_not_of("0.") != std::string_view::npos;
    }
    return false;
}

WebAnswer WebApp::answer(std::string_view path, std::string_view acceptEncoding,
                         std::string_view ifNoneMatch) const {
    if (!isOpen() || !owns(path)) return plain(404, "not found\n");
    // Relative addresses in the page and the worker's scope need the folder's slash.
    if (path == PREFIX) {
        WebAnswer a = plain(301, "moved to /play/\n");
        a.headers.emplace_back("Location", "/play/");
        return a;
    }
    std::optional<fs::path> relative = relativeFile(path.substr(PREFIX.size() + 1));
    if (!relative) return plain(404, "not found\n");
    fs::path file = root_ / *relative;
    // The plain file must exist even when a twin would be sent: a folder with only a.js.br answers
    // 404 for a.js.
    if (!insideAndRegular(root_, file)) return plain(404, "not found\n");

    WebAnswer a;
    // Typed by the name asked for, not the twin's: a.wasm.br goes out as application/wasm, with
    // the coding in its own header.
    a.contentType = contentType(relative->filename().string());
    std::string_view coding;
    fs::path sent = file;
    bool hasTwin = false;
    // Keeps the first accepted twin. A client taking only gzip passes over the br twin, which
    // still sets hasTwin. Twins get the same location test as the file, since they may be links
    // too.
    for (const Coding& c : CODINGS) {
        fs::path twin = file;
        twin += std::string(c.suffix);
        if (!insideAndRegular(root_, twin)) continue;
        hasTwin = true;
        if (coding.empty() && accepts(acceptEncoding, c.name)) {
            coding = c.name;
            sent = twin;
        }
    }
    std::optional<std::string> bytes = readFile(sent);
    if (!bytes) return plain(500, "cannot read the file\n");
    std::string tag = etagOf(sent, coding);
    a.headers.emplace_back("ETag", tag);
    // Always asked again (the worker keeps the game for visits without the network), and
    // answered cheaply with 304 when unchanged.
    a.headers.emplace_back("Cache-Control", "no-cache");
    a.headers.emplace_back("X-Content-Type-Options", "nosniff");
    // Sent with the plain file too: a cache must know that another client could get other bytes at
    // this address.
    if (hasTwin) a.headers.emplace_back("Vary", "Accept-Encoding");
    if (!coding.empty()) a.headers.emplace_back("Content-Encoding", std::string(coding));
    if (*relative == "sw.js") a.headers.emplace_back("Service-Worker-Allowed", "/play/");
    // The headers are complete by now, so a 304 carries the same ETag and Vary as a 200 would.
    if (matchesTag(ifNoneMatch, tag)) {
        a.status = 304;
        return a;
    }
    a.status = 200;
    a.body = std::move(*bytes);
    return a;
}

}  // namespace portal
