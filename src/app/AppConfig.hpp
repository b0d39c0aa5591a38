#pragma once
// What the program tells the game at start: the two server hosts (from the shipped settings
// or the command line) and the seed of the game's random numbers.
#include <cstdint>
#include <string>

struct AppConfig {
    // Host of the maker's portal: ad pages, share and review pages, the install beacon.
    std::string domain;
    // Host of the push server that records device tokens.
    std::string push_domain;
    uint64_t seed = 0;
};
