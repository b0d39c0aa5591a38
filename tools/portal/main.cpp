// morunda-portal: a stand-in for the maker's portal and push servers, for development and
// tests. Serves every address the game uses on 127.0.0.1, logs each request as one JSON line
// on standard output, and can be told to misbehave per address.

#include <CLI/CLI.hpp>
#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>

#include "FaultTable.hpp"
#include "PortalServer.hpp"

namespace {

const char* const DESCRIPTION =
    "morunda-portal: the game's portal server and push server stand-in, FOR DEVELOPMENT AND "
    "TESTS ONLY. It is not a production server: it listens on 127.0.0.1 alone, keeps nothing, "
    "and obeys anyone who reaches it.\n\n"
    "Standard output carries JSON lines only: first {\"listening\":URL,\"port\":N}, then one "
    "line a request (path, query with push tokens shortened, status, fault). Play against it "
    "with: morunda --domain 127.0.0.1:N --push-domain 127.0.0.1:N\n\n"
    "Faults, per address (a path, optionally with ?key=value to narrow it, or * for all):\n"
    "  404, 500     that HTTP status\n"
    "  title-404    200 with a page titled \"404 Not Found\"\n"
    "  title-ja     200 with a page titled \"ページが見つかりません\"\n"
    "  no-title     200 with the page but no title\n"
    "  slow         the right answer after --slow-ms\n"
    "  silent       no answer at all for --silent-ms, then the connection closes\n"
    "  none         behave again\n"
    "Set at start with --fault PATH=MODE (MODE*N: for the next N requests only), or while it "
    "runs with GET /_portal/fault?path=PATH&mode=MODE[&times=N]. GET /_portal/log returns the "
    "requests so far; GET /_portal/clear forgets faults and the kept log.\n\n"
    "With --web DIR (make web builds build/web) it also serves the browser build of the game "
    "at /play/, beside the ad pages, so that both come from one origin.\n\n"
    "--page PATH=FILE serves the HTML of FILE at PATH instead of the portal's own page (any "
    "query), for test pages in an ad's place.";

}  // namespace

// The log file and the page and fault rules are checked before the server starts, and a bad one
// returns 2. Returning 1 means the server did not start or the port file could not be written, and
// 0 follows a stop signal.
int main(int argc, char** argv) {
    int port = 0;
    // Both delays are copied into PortalOptions whether given or not, so these defaults override
    // the ones there; the help texts repeat them.
    int slowMs = 4000;
    int silentMs = 30000;
    std::vector<std::string> faultRules;
    std::vector<std::string> pageRules;
    std::string portFile;
    std::string logFile;
    std::string webApp;

    CLI::App app{DESCRIPTION, "morunda-portal"};
    app.add_option("--port", port, "port on 127.0.0.1; 0 (the default) picks a free one")
        ->check(CLI::Range(0, 65535));
    app.add_option("--port-file", portFile, "write the port chosen to FILE once listening")
        ->type_name("FILE");
    app.add_option("--fault", faultRules, "PATH=MODE or PATH=MODE*N; may be repeated")
        ->type_name("PATH=MODE");
    app.add_option("--page", pageRules, "PATH=FILE: serve FILE's HTML at PATH; may be repeated")
        ->type_name("PATH=FILE");
    app.add_option("--slow-ms", slowMs,
                   "delay of a slow answer (default 4000, past the game's 3 s)")
        ->check(CLI::Range(0, 600000));
    app.add_option("--silent-ms", silentMs, "how long a silent request is held (default 30000)")
        ->check(CLI::Range(0, 3600000));
    app.add_option("--log", logFile, "also append the request lines to FILE")->type_name("FILE");
    app.add_option("--web", webApp,
                   "serve the browser build of the game in DIR (make web: build/web) at /play/")
        ->type_name("DIR");
    CLI11_PARSE(app, argc, argv);

    // Declared, like logOut below, before the server, which logs from its own threads through a
    // reference: locals are destroyed in reverse, so the server has stopped before the log and its
    // streams go.
    portal::RequestLog log;
    log.addStream(std::cout);
    std::ofstream logOut;
    if (!logFile.empty()) {
        logOut.open(logFile, std::ios::app);
        if (!logOut) {
            std::cerr << "morunda-portal: cannot open " << logFile << "\n";
            return 2;
        }
        log.addStream(logOut);
    }

    portal::PortalOptions options;
    options.port = port;
    options.slowDelay = std::chrono::milliseconds(slowMs);
    options.silentHold = std::chrono::milliseconds(silentMs);
    for (const std::string& rule : pageRules) {
        size_t eq = rule.find('=');
        // The rule splits at its first =, so a file name may hold one: /ad=x=1.html serves
        // x=1.html at /ad. Without any =, npos + 1 would wrap to 0 and take the whole rule for a
        // file name, hence the test.
        std::ifstream in(eq == std::string::npos ? std::string() : rule.substr(eq + 1),
                         std::ios::binary);
        if (eq == std::string::npos || rule[0] != '/' || !in) {
            std::cerr << "morunda-portal: --page wants /PATH=FILE of a readable file: " << rule
                      << "\n";
            return 2;
        }
        std::ostringstream html;
        html << in.rdbuf();
        // A later rule for the same path replaces the earlier one. The file is read once, so edits
        // made while the server runs do not show.
        options.pages[rule.substr(0, eq)] = html.str();
    }
    options.webApp = webApp;
    portal::PortalServer server(options, log);
    // Added before start(), so that the first request already meets them.
    for (const std::string& rule : faultRules) {
        std::string error;
        if (!server.faults().addRule(rule, error)) {
            std::cerr << "morunda-portal: --fault " << error << "\n";
            return 2;
        }
    }

    // The server's threads inherit the mask, so the signals come to sigwait() below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before start(): a thread that had the signals unblocked could take a Ctrl-C, whose
    // default action ends the process without stop(). A signal that arrives while the server
    // starts stays pending until sigwait().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string error;
    if (!server.start(error)) {
        std::cerr << "morunda-portal: " << error << "\n";
        return 1;
    }
    // Takes the port from the server, not from the option, which may be 0.
    std::cout << "{\"listening\":\"" << server.url() << "\",\"port\":" << server.port();
    if (!webApp.empty()) std::cout << ",\"play\":\"" << server.url("/play/") << "\"";
    // endl flushes, so a program waiting on a pipe for this line gets it at once.
    std::cout << "}" << std::endl;
    if (!portFile.empty()) {
        std::ofstream out(portFile + ".tmp");
        out << server.port() << "\n";
        // Closed before the test below, since a failed write may only show when the buffer is
        // flushed.
        out.close();
        // Renamed into place, so a reader never sees half a number.
        if (!out || std::rename((portFile + ".tmp").c_str(), portFile.c_str()) != 0) {
            std::cerr << "morunda-portal: cannot write " << portFile << "\n";
            // The server is running by now; its destructor stops it and joins its thread on this
            // return.
            return 1;
        }
    }
    std::cerr << "morunda-portal: serving on " << server.url()
              << " (development and tests only); Ctrl-C ends it\n";
    if (!webApp.empty())
        std::cerr << "morunda-portal: the game is at " << server.url("/play/") << "\n";

    int received = 0;
    sigwait(&stopSignals, &received);
    // Cuts short the answers still held by slow or silent faults, rather than waiting out a
    // --silent-ms of up to an hour.
    server.stop();
    return 0;
}
