#include "runtime/web/GtkEngineSetup.hpp"

namespace rt {

WebKitWebContext* makeWebContext(const GtkEngineLimits& limits) {
    WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(memory, limits.memoryLimitMb);
    webkit_memory_pressure_settings_set_kill_threshold(memory, limits.killShare);
    webkit_memory_pressure_settings_set_poll_interval(memory, limits.pollS);
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    // An ad network's redirect to another site would otherwise move that view into a
    // process of its own.
    auto* context = WEBKIT_WEB_CONTEXT(g_object_new(
        WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data, "memory-pressure-settings", memory,
        "process-swap-on-cross-site-navigation-enabled", FALSE, nullptr));
    g_object_unref(data);
    webkit_memory_pressure_settings_free(memory);
    // Ad pages are other people's code: their web processes run in bubblewrap's sandbox.
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    return context;
}

WebKitSettings* makeViewSettings() {
    WebKitSettings* s = webkit_settings_new();
    // Through Mesa's software rasteriser acceleration costs memory and idle CPU, and gains
    // nothing on a machine without a GPU.
    webkit_settings_set_hardware_acceleration_policy(s, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(s, FALSE);
    webkit_settings_set_enable_webgl(s, FALSE);
    webkit_settings_set_enable_webaudio(s, FALSE);
    webkit_settings_set_enable_media(s, FALSE);
    webkit_settings_set_enable_media_stream(s, FALSE);
    webkit_settings_set_enable_mediasource(s, FALSE);
    webkit_settings_set_enable_encrypted_media(s, FALSE);
    webkit_settings_set_enable_page_cache(s, FALSE);
    webkit_settings_set_enable_html5_database(s, FALSE);
    webkit_settings_set_enable_smooth_scrolling(s, FALSE);
    return s;
}

}  // namespace rt
