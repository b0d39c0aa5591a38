// Writes every sound of the game into one folder: synthesised WAVs, or a sound designer's
// own file of the same name where the replacement folder has one.

#include <CLI/CLI.hpp>

#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <future>
#include <optional>
#include <string_view>
#include <vector>

#include "SoundCatalog.hpp"
#include "WavFile.hpp"

namespace fs = std::filesystem;

namespace {
// The order is a priority: replacementFor takes the first extension that exists, so a .wav wins
// over an .ogg of the same name.
constexpr std::array<std::string_view, 4> EXTENSIONS = {".wav", ".ogg", ".flac", ".mp3"};

// An empty dir means no replacement folder was given, and each sound is then generated.
std::optional<fs::path> replacementFor(const fs::path& dir, const std::string& name) {
    if (dir.empty()) return std::nullopt;
    for (std::string_view ext : EXTENSIONS) {
        fs::path candidate = dir / (name + std::string(ext));
        if (fs::is_regular_file(candidate)) return candidate;
    }
    return std::nullopt;
}

// Leaves exactly one file for the name, so the player never has to choose.
void removeOthers(const fs::path& out, const std::string& name, const fs::path& kept) {
    for (std::string_view ext : EXTENSIONS) {
        const fs::path file = out / (name + std::string(ext));
        std::error_code ignored;
        // Paths are compared as text, so kept must be built from the same out folder. A failed
        // delete does not fail the run.
        if (file != kept) fs::remove(file, ignored);
    }
}

// The copy keeps the source's extension. Other versions are removed only after the copy succeeds,
// so a failure does not delete them.
bool copyReplacement(const fs::path& source, const fs::path& out, const std::string& name) {
    const fs::path target = out / source.filename();
    std::error_code error;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
    if (error) {
        std::fprintf(stderr, "soundgen: cannot copy %s: %s\n", source.c_str(),
                     error.message().c_str());
        return false;
    }
    removeOthers(out, name, target);
    return true;
}

bool writeGenerated(const std::string& name, std::future<soundgen::WavData>& job,
                    const fs::path& out) {
    const fs::path target = out / (name + ".wav");
    try {
        // get() rethrows whatever the render threw, so it sits inside the try and one broken sound
        // does not stop the rest. It also empties the future, so it can be called only once per
        // job.
        if (!soundgen::writeWav(target, job.get())) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", target.c_str());
            return false;
        }
    } catch (const std::exception& fault) {
        std::fprintf(stderr, "soundgen: %s: %s\n", name.c_str(), fault.what());
        return false;
    }
    removeOthers(out, name, target);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Synthesises the game's sound effects and music tracks as WAV files"};
    fs::path out;
    fs::path replaceDir;
    app.add_option("--out", out, "folder to write the sounds into")->required();
    app.add_option("--replace", replaceDir,
                   "folder of recorded sounds that take the place of generated ones");
    // On bad arguments or a help request this macro returns from main, before any folder is made.
    CLI11_PARSE(app, argc, argv);

    std::error_code error;
    // A folder that already exists is not an error.
    fs::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", out.c_str(),
                     error.message().c_str());
        return 1;
    }
    const auto& catalog = soundgen::soundCatalog();
    int replaced = 0;
    bool ok = true;
    // The pointers refer to recipes inside the catalog, which is held by reference and must stay
    // unchanged until the jobs are written.
    std::vector<std::pair<const soundgen::SoundRecipe*, std::future<soundgen::WavData>>> jobs;
    for (const auto& recipe : catalog) {
        if (auto source = replacementFor(replaceDir, recipe.name)) {
            // The call stands left of && so that it still runs after an earlier failure; the other
            // order would skip the remaining copies.
            ok = copyReplacement(*source, out, recipe.name) && ok;
            ++replaced;
            continue;
        }
        // Each render starts at once on its own thread, so recipes must not share unguarded
        // mutable state.
        jobs.emplace_back(&recipe, std::async(std::launch::async, recipe.render));
    }
    // Results are collected in catalog order and written one at a time on this thread, waiting for
    // any render still running.
    for (auto& [recipe, job] : jobs) ok = writeGenerated(recipe->name, job, out) && ok;
    std::printf("soundgen: %zu sounds in %s (%d replaced by recorded files)\n", catalog.size(),
                out.c_str(), replaced);
    return ok ? 0 : 1;
}
