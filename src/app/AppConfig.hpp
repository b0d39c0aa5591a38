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
    // The ad networks' addresses, told apart from the rest of the web (settings "ad_marker",
    // "ad_home", "panel_ad_marker"): pages of the network stay inside an ad's view, except its
    // home page (given without scheme), which opens in the browser as other links do.
    std::string ad_marker = "ads.morunda-net.example";
    std::string ad_home = "www.morunda-net.example";
    std::string panel_ad_marker = "cm.morunda-net.example";
};
