/*
 * Loads libasound at run time, makes it fail to open a device and checks that its complaint lands
 * in the log and not on stderr. The order matters: routing is set up first, then stderr is
 * captured, then the failing call is made.
 */
#include "runtime/audio/AlsaMessages.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "StderrCapture.hpp"
#include "runtime/Log.hpp"

namespace {

// A device that no machine has makes libasound complain, as a machine without a card does.
TEST(AlsaMessages, LibasoundsComplaintsGoToTheDebugLogNotStderr) {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) GTEST_SKIP() << "no libasound here";
    using Open = int (*)(void**, const char*, int, int);
    auto open = reinterpret_cast<Open>(dlsym(alsa, "snd_pcm_open"));
    ASSERT_NE(open, nullptr);
    rt::Log log(rt::LogLevel::Info);
    rt::AlsaMessages::routeTo(log);
    StderrCapture captured;
    void* pcm = nullptr;
    EXPECT_LT(open(&pcm, "morunda_no_such_device", 0, 0), 0);
    EXPECT_EQ(captured.text(), "");
    bool heard = false;
    for (const std::string& line : log.lines())
        heard = heard || (line.starts_with("audio: ALSA: ") &&
                          line.find("morunda_no_such_device") != std::string::npos);
    EXPECT_TRUE(heard);
    // Routing ends while the log and the library are both still there.
    rt::AlsaMessages::stop();
    dlclose(alsa);
}

}  // namespace
