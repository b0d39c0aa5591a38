#pragma once
// Server hosts go straight into URLs ("http://" + host + path), so only plain host names are
// let through: letters, digits, hyphens and dots, with an optional ":port".

#include <string_view>

bool isHostName(std::string_view host);
