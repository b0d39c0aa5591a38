/*
 * Reduces a scheme or an address to its name and asks GIO for the default application; canOpen()
 * logs the outcome, handlerFor() stays silent.
 */
#include "runtime/sys/GioSchemeProbe.hpp"

#include <gio/gio.h>

#include "runtime/net/WebAddress.hpp"
#include "runtime/sys/SchemeName.hpp"

namespace rt {

bool GioSchemeProbe::canOpen(std::string_view scheme) {
    auto name = schemeName(scheme);
    if (!name) {
        log_.warn("schemes: not a URL scheme: " + addressForLog(scheme));
        return false;
    }
    auto handler = handlerFor(*name);
    log_.debug("schemes: " + *name + " -> " + handler.value_or("no handler"));
    return handler.has_value();
}

void GioSchemeProbe::warmUp() {
    // The answer itself is not needed, but the reference that comes with it must still be given
    // back.
    if (GAppInfo* app = g_app_info_get_default_for_uri_scheme("https")) g_object_unref(app);
}

std::optional<std::string> GioSchemeProbe::handlerFor(std::string_view scheme) const {
    const std::optional<std::string> name = schemeName(scheme);
    if (!name) return std::nullopt;
    GAppInfo* app = g_app_info_get_default_for_uri_scheme(name->c_str());
    if (!app) return std::nullopt;
    // An app made from a file outside the applications folders has no id; it still opens.
    const char* id = g_app_info_get_id(app);
    // The id belongs to app, so it is copied before the unref; an empty one still makes canOpen()
    // say yes.
    std::string handler = id ? id : "";
    g_object_unref(app);
    return handler;
}

}  // namespace rt
