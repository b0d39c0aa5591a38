#pragma once
// Main built on the offscreen runtime with its own save folder, driven frame by frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Main.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/audio/RecordingAudio.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"

class ShellTest : public ::testing::Test {
protected:
    void TearDown() override { stop(); }

    void start(rt::DeviceInfo device = {}, std::vector<std::string> installedSchemes = {}) {
        stop();
        saveDir = std::filesystem::temp_directory_path() /
                  ("shell_test_" + std::to_string(::getpid()) + "_" + std::to_string(++runs));
        // A folder an earlier process of the same id left behind would make this a later
        // launch (its save says so): every run starts on an empty one.
        std::filesystem::remove_all(saveDir);
        std::filesystem::create_directories(saveDir);
        rt::RuntimeOptions options;
        options.device = device;
        options.deviceGiven = true;
        options.saveDir = saveDir.string();
        options.logLevel = rt::LogLevel::Off;
        options.installedSchemes = std::move(installedSchemes);
        options.renderEveryFrame = renderEveryFrame;
        runtime = std::make_unique<rt::OffscreenRuntime>(options);
        main =
            std::make_shared<Main>(runtime->platform(), AppConfig{"portal.test", "push.test", 7});
        runtime->stage().addChild(main);
    }

    void stop() {
        if (main) runtime->stage().removeChild(main.get());
        main.reset();
        runtime.reset();
        if (!saveDir.empty()) std::filesystem::remove_all(saveDir);
    }

    // Set before start(): every frame is drawn, as in a window.
    bool renderEveryFrame = false;

    // Ten frames at the normal pace pass the gate of a new screen.
    void passGate() { runtime->runFrames(10); }

    template <class T>
    T& screenChild(std::string_view path) {
        return rt::requireChild<T>(*main->currentScreen(), path);
    }

    // Touch-down and up at the centre of a child of the current screen.
    void tap(std::string_view path) {
        rt::Rect box = screenChild<rt::DisplayObject>(path).stageBounds();
        rt::Point centre{box.x + box.w / 2, box.y + box.h / 2};
        runtime->pointerDown(centre);
        runtime->pointerUp(centre);
    }

    std::vector<std::string> audioLines() {
        std::vector<std::string> lines;
        for (const auto& e : runtime->audio().takeEvents()) lines.push_back(rt::describe(e));
        return lines;
    }

    int logCount(std::string_view fragment) {
        int n = 0;
        for (const auto& line : runtime->log().lines())
            n += line.find(fragment) != std::string::npos;
        return n;
    }

    std::filesystem::path saveDir;
    std::unique_ptr<rt::OffscreenRuntime> runtime;
    std::shared_ptr<Main> main;
    int runs = 0;
};
