/*
 * Generates the image list and the design text for the floor tests. SetUp calls loadArt, which
 * registers the images, builds the design JSON and loads it against those images; makeFloor then
 * hands the host, design and images to a new Floor. A test can call loadArt again with names to
 * leave out, or set the host's mps before a floor writes its texts.
 */
#pragma once
// A floor row built from a small design of its own: every image and symbol a row needs, with
// a fake screen that counts the opening sounds.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>

#include "factory/Floor.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/ImageLibrary.hpp"
#include "runtime/Log.hpp"

class FakeFloorHost : public FloorHost {
public:
    // Floors 0 to 12 are valid: at() throws std::out_of_range for any other number, a negative one
    // included, because the cast turns it into a huge index.
    double floorMps(int32_t floor) const override { return mps.at(static_cast<size_t>(floor)); }
    void playOpenSound() override { ++openSounds; }

    std::array<double, 13> mps{};
    int openSounds = 0;
};

class FloorFixture : public ::testing::Test {
protected:
    void SetUp() override { loadArt(); }

    // Every image a row needs, except those named in `missing`.
    void loadArt(const std::set<std::string>& missing = {}) {
        // Starts from an empty library, since SetUp has already registered the full set when a
        // test calls this again; without the reset a name in `missing` would still be found.
        images = rt::ImageLibrary();
        auto add = [&](const std::string& name, int w, int h) {
            if (!missing.count(name)) images.add(name, w, h, name + ".png");
        };
        add("IMG_Closed", 840, 180);
        for (int n = 0; n < 13; ++n) {
            add("IMG_FloorHaikei" + std::to_string(n), 840, 180);
            for (int k = 0; k < 3; ++k)
                add("IMG_Souchi" + std::to_string(n) + "_" + std::to_string(k), 780, 90);
        }
        design = rt::DesignLibrary();
        ASSERT_TRUE(design.loadText(designJson(missing), images, log))
            << testing::PrintToString(design.errors());
    }

    static std::string designJson(const std::set<std::string>& missing) {
        std::string json = R"({"styles": {"t": {"size": 20, "color": "#ffffff"}}, "symbols": {)";
        json += R"("Floor": {"children": [
            {"name": "num_text", "text": "", "style": "t", "x": 10, "y": 8, "w": 90, "h": 30},
            {"name": "info_text1", "text": "", "style": "t", "x": 300, "y": 8, "w": 320, "h": 30},
            {"name": "info_text2", "text": "", "style": "t", "x": 300, "y": 40, "w": 320, "h": 30}
          ]},
          "FloorBtn": {"children": [{"name": "face", "rect": [120, 180], "color": "#804020"}]})";
        for (int n = 0; n < 13; ++n) {
            std::string symbol = "FloorAnime" + std::to_string(n);
            if (missing.count(symbol)) continue;
            // The symbol brings its own leading comma, so leaving one out keeps the JSON valid.
            json += ",\"" + symbol + R"(": {"frames": 130, "children": [
                {"name": "gear", "rect": [40, 40], "color": "#999999",
                 "keys": [{"f": 1, "rotation": 0, "tween": true}, {"f": 130, "rotation": 360}]}]})";
        }
        return json + "}}";
    }

    std::shared_ptr<Floor> makeFloor(int32_t number) {
        return std::make_shared<Floor>(host, design, images, number);
    }

    rt::Log log{rt::LogLevel::Off};
    rt::ImageLibrary images;
    rt::DesignLibrary design;
    FakeFloorHost host;
};
