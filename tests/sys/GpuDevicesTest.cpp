/*
 * Checks that a GPU is recognised by the names under a device folder. Each case builds its own
 * temporary folder, passes it to present() in place of the real one and compares the answer.
 */
#include "runtime/sys/GpuDevices.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* what;
    std::vector<std::string> files;  // under the device folder
    bool present;
};

// GoogleTest finds this by argument lookup and uses it to show a case by its description.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class GpuDevicesTest : public ::testing::TestWithParam<Case> {};

TEST_P(GpuDevicesTest, AreFoundByTheirDeviceNodes) {
    char pattern[] = "/tmp/gpu-devices-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dev = pattern;
    for (const std::string& file : GetParam().files) {
        fs::create_directories((dev / file).parent_path());
        // Ordinary one-byte files are enough, since the names decide.
        std::ofstream(dev / file).put('\0');
    }
    EXPECT_EQ(rt::GpuDevices::present(dev), GetParam().present);
    fs::remove_all(dev);
}

// The by-path entry makes the dri folder exist without a card or render node, which must not
// count.
INSTANTIATE_TEST_SUITE_P(Cases, GpuDevicesTest,
                         ::testing::Values(Case{"none", {"null", "tty0"}, false},
                                           Case{"an empty dri folder", {"dri/by-path/x"}, false},
                                           Case{"a render node", {"dri/renderD128"}, true},
                                           Case{"a card", {"dri/card0"}, true},
                                           Case{"nvidia", {"nvidiactl", "nvidia0"}, true}));

}  // namespace
