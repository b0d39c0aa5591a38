// Writes the image manifest of the rasterised art: {"name": {"w":..,"h":..,"file":"name.png"}}.
// The sizes come from each PNG's header, so the tool needs no image library.
//
//   imagemanifest OUT.json A.png B.png ...

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

struct PngSize {
    uint32_t w = 0;
    uint32_t h = 0;
};

uint32_t bigEndian(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The signature, then the IHDR chunk, which a valid PNG has first.
bool readPngSize(const std::filesystem::path& file, PngSize& out) {
    static constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::array<unsigned char, 24> head{};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return false;
    if (!std::equal(std::begin(SIGNATURE), std::end(SIGNATURE), head.begin())) return false;
    if (std::string(reinterpret_cast<const char*>(head.data() + 12), 4) != "IHDR") return false;
    out = {bigEndian(head.data() + 16), bigEndian(head.data() + 20)};
    return out.w > 0 && out.h > 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: imagemanifest OUT.json IMAGE.png...\n";
        return 2;
    }
    std::filesystem::path outPath = argv[1];
    nlohmann::json manifest = nlohmann::json::object();
    for (int i = 2; i < argc; ++i) {
        std::filesystem::path png = argv[i];
        PngSize size;
        if (!readPngSize(png, size)) {
            std::cerr << "imagemanifest: " << png << " is not a readable PNG file\n";
            return 1;
        }
        std::string name = png.stem().string();
        if (manifest.contains(name)) {
            std::cerr << "imagemanifest: image name \"" << name << "\" appears twice\n";
            return 1;
        }
        manifest[name] = {{"w", size.w}, {"h", size.h}, {"file", png.filename().string()}};
    }
    // Written beside the target and renamed over it, so a reader never sees half a file.
    std::filesystem::path tmp = outPath;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << manifest.dump(1) << '\n';
        if (!out.flush()) {
            std::cerr << "imagemanifest: cannot write " << tmp << '\n';
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, outPath, ec);
    if (ec) {
        std::cerr << "imagemanifest: cannot replace " << outPath << ": " << ec.message() << '\n';
        return 1;
    }
    return 0;
}
