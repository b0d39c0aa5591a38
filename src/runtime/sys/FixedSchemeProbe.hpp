#pragma once
// A scheme probe that answers from a list given up front (tests, emulated devices).

#include <initializer_list>
#include <set>
#include <string>

#include "runtime/Browser.hpp"

namespace rt {

class FixedSchemeProbe : public SchemeProbe {
public:
    FixedSchemeProbe() = default;
    // Takes the schemes in any form canOpen() takes; ones that are no scheme are dropped.
    FixedSchemeProbe(std::initializer_list<std::string_view> schemes);
    void add(std::string_view scheme);

    bool canOpen(std::string_view scheme) override;

private:
    std::set<std::string> schemes_;
};

}  // namespace rt
