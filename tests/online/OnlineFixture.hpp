#pragma once
// Main on the offscreen runtime with the real network, against a morunda-portal the test
// starts. Frames run on the virtual clock; network completions come in real time and are
// waited for, within bounds.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "PortalProcess.hpp"
#include "app/Main.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"

using Answer = rt::RuntimeOptions::NotificationAnswer;

inline rt::DeviceInfo androidPhone() {
    return {640, 960, "Android", "Google Android", "ja"};
}
inline rt::DeviceInfo iPhone() {
    return {640, 1136, "iOS", "Apple iOS", "ja"};
}

class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int runs = 0;
        saveDir = std::filesystem::temp_directory_path() /
                  ("online_test_" + std::to_string(::getpid()) + "_" + std::to_string(++runs));
        std::filesystem::create_directories(saveDir);
    }
    void TearDown() override {
        stopGame();
        std::filesystem::remove_all(saveDir);
    }

    // A new player: the last launch ends (its saves finish) and its folder goes.
    void freshSaveFolder() {
        stopGame();
        std::filesystem::remove_all(saveDir);
        std::filesystem::create_directories(saveDir);
    }

    // A launch on that device, with both servers at `host`. The save folder stays from one
    // launch to the next.
    void startGame(rt::DeviceInfo device, const std::string& host, Answer answer = Answer::Deny) {
        stopGame();
        rt::RuntimeOptions options;
        options.device = device;
        options.deviceGiven = true;
        options.saveDir = saveDir.string();
        options.logLevel = rt::LogLevel::Off;
        options.realNetwork = true;
        options.notificationAnswer = answer;
        options.descriptorFile = descriptorFile;
        runtime = std::make_unique<rt::OffscreenRuntime>(options);
        main = std::make_shared<Main>(runtime->platform(), AppConfig{host, host, 7});
        runtime->stage().addChild(main);
    }

    void stopGame() {
        if (!runtime) return;
        settle();
        runtime->stage().removeChild(main.get());
        main.reset();
        runtime.reset();
    }

    // Ten frames at the normal pace pass the gate of a new screen.
    void passGate() { runtime->runFrames(10); }

    // Waits until every request sent has completed and its callback has run; bounded.
    void settle() {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        runtime->pollNetwork();
        while (runtime->pendingRequests() > 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            runtime->pollNetwork();
        }
        // Notification events that a completion has queued.
        runtime->pollNetwork();
    }

    // The factory screen started once more in the same launch, by way of the shop.
    void revisitFactory() {
        main->toShop();
        passGate();
        main->toGame();
        passGate();
        settle();
    }

    // The stored number, or -1 when the key is missing.
    double stored(std::string_view key) const {
        const rt::Value* v = main->so.get(key);
        auto n = v ? v->number() : std::nullopt;
        return n ? *n : -1;
    }

    int logCount(std::string_view fragment) const {
        int n = 0;
        for (const auto& line : runtime->log().lines())
            n += line.find(fragment) != std::string::npos;
        return n;
    }

    std::filesystem::path saveDir;
    std::string descriptorFile;  // empty: the shipped one
    std::unique_ptr<rt::OffscreenRuntime> runtime;
    std::shared_ptr<Main> main;
};

// A port of 127.0.0.1 that was free a moment ago; connecting to it is refused.
inline int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}
