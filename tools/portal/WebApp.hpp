#pragma once
// The browser build of the game, served at /play/ from a folder (`morunda-portal --web DIR`):
// its files with their proper types, the precompressed .br or .gz twin when the client takes
// it, and revalidation by ETag. A plain function of the request, without a server.
//
// Only regular files inside the folder are ever read: a path with "..", "." or empty segments,
// a backslash, a NUL or a hidden name is refused, and so is anything that resolves (through a
// link) outside the folder.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace portal {

struct WebAnswer {
    int status = 404;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

class WebApp {
public:
    static constexpr std::string_view PREFIX = "/play";

    // False, with `error`, when `folder` holds no index.html.
    bool open(const std::filesystem::path& folder, std::string& error);
    bool isOpen() const { return !root_.empty(); }

    // Whether `path` is one of the game's addresses ("/play" and below it).
    static bool owns(std::string_view path);
    // The answer to a GET or HEAD of `path` (decoded, without the query) with the request's
    // Accept-Encoding and If-None-Match headers.
    WebAnswer answer(std::string_view path, std::string_view acceptEncoding,
                     std::string_view ifNoneMatch) const;

    // The type a file is served with, from its name.
    static std::string contentType(std::string_view name);
    // Whether a client that sent `acceptEncoding` takes `coding` ("br", "gzip").
    static bool accepts(std::string_view acceptEncoding, std::string_view coding);

private:
    std::filesystem::path root_;
};

}  // namespace portal
