#include "runtime/sys/FixedSchemeProbe.hpp"

#include "runtime/sys/SchemeName.hpp"

namespace rt {

FixedSchemeProbe::FixedSchemeProbe(std::initializer_list<std::string_view> schemes) {
    for (std::string_view scheme : schemes) add(scheme);
}

void FixedSchemeProbe::add(std::string_view scheme) {
    if (auto name = schemeName(scheme)) schemes_.insert(*name);
}

bool FixedSchemeProbe::canOpen(std::string_view scheme) {
    auto name = schemeName(scheme);
    // Text that is no scheme gets false.
    return name && schemes_.count(*name) != 0;
}

}  // namespace rt
