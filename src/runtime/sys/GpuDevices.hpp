#pragma once
// Whether this machine shows any graphics device a hardware OpenGL could drive: on Linux the
// kernel's DRM nodes (/dev/dri/card*, renderD*) or NVIDIA's own (/dev/nvidia*). Without one,
// OpenGL here can only be a software rasteriser, which is known without making a context.

#include <filesystem>

namespace rt {

class GpuDevices {
public:
    // `dev` is the device folder, /dev but in tests.
    static bool present(const std::filesystem::path& dev = "/dev");
};

}  // namespace rt
