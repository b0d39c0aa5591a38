/*
 * Looks for device nodes by name and opens none of them.
 */
#include "runtime/sys/GpuDevices.hpp"

#include <string>

namespace rt {

namespace {

bool startsWith(const std::string& name, const char* prefix) {
    return name.rfind(prefix, 0) == 0;
}

}  // namespace

bool GpuDevices::present(const std::filesystem::path& dev) {
    std::error_code error;
    // With an error code, a missing dri folder gives an empty range instead of throwing, so the
    // NVIDIA check below still runs.
    for (const auto& entry : std::filesystem::directory_iterator(dev / "dri", error)) {
        const std::string name = entry.path().filename().string();
        if (startsWith(name, "card") || startsWith(name, "renderD")) return true;
    }
    return std::filesystem::exists(dev / "nvidiactl", error) ||
           std::filesystem::exists(dev / "nvidia0", error);
}

}  // namespace rt
