// The notification service of the desktop and offscreen backends: the player is asked once
// per save folder, the token is the same at every subscription and kept from other users.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "runtime/notify/LocalNotifier.hpp"

namespace {

class LocalNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("notifier_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // One subscription on a fresh service of the folder, the player answering `answer`.
    void subscribeOnce(std::optional<bool> answer) {
        rt::LocalNotifier notifier(log, dir.string(), rt::LocalNotifier::askAtOnce([&, answer] {
                                       ++asked;
                                       return answer;
                                   }));
        rt::RemoteNotifier::Handlers h;
        h.token = [&](const std::string& t) { tokens.push_back(t); };
        h.status = [&](const rt::NotificationStatus& s) { codes.push_back(s.code); };
        notifier.listen(h);
        notifier.subscribe();
        EXPECT_TRUE(tokens.size() + codes.size() == events) << "nothing before poll()";
        notifier.poll();
        events = tokens.size() + codes.size();
    }

    std::filesystem::path file() const { return dir / rt::LocalNotifier::FILE_NAME; }

    rt::Log log{rt::LogLevel::Off};
    std::filesystem::path dir;
    int asked = 0;
    size_t events = 0;
    std::vector<std::string> tokens;
    std::vector<std::string> codes;
};

TEST_F(LocalNotifierTest, AllowedOnceTheSameTokenComesBackWithoutAsking) {
    subscribeOnce(true);
    subscribeOnce(false);  // a later answer is never asked for
    subscribeOnce(false);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].size(), 64u);
    EXPECT_EQ(tokens[1], tokens[0]);
    EXPECT_EQ(tokens[2], tokens[0]);
    struct stat st {};
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LocalNotifierTest, RefusedStaysRefusedAndUnaskedAsksAgain) {
    subscribeOnce(std::nullopt);  // no dialog could be shown
    EXPECT_FALSE(std::filesystem::exists(file()));
    subscribeOnce(false);
    subscribeOnce(true);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(tokens.empty());
    EXPECT_EQ(codes, (std::vector<std::string>{"NotAsked", "Denied", "Denied"}));
}

TEST_F(LocalNotifierTest, DamagedFileAsksAgainWithALogLine) {
    const char* damaged[] = {"{", "{\"allowed\":true,\"token\":\"short\"}", "[1,2]",
                             "{\"allowed\":\"yes\"}"};
    for (const char* text : damaged) {
        std::filesystem::create_directories(dir);
        std::ofstream(file()) << text;
        asked = 0;
        subscribeOnce(true);
        EXPECT_EQ(asked, 1) << text;
        EXPECT_TRUE(log.contains("is damaged")) << text;
    }
    // Each time a new token was made and kept.
    EXPECT_EQ(tokens.size(), std::size(damaged));
    subscribeOnce(false);
    EXPECT_EQ(tokens.back(), tokens[tokens.size() - 2]);
}

// The player takes frames to answer: every subscription made meanwhile waits for the one
// question, and an answer that comes after the service has gone is dropped.
TEST_F(LocalNotifierTest, AQuestionStaysUpAcrossPollsAndOneAnswerServesAllThatWaited) {
    rt::LocalNotifier::Answer later;
    auto notifier = std::make_unique<rt::LocalNotifier>(log, dir.string(),
                                                        [&](rt::LocalNotifier::Answer answer) {
                                                            ++asked;
                                                            later = std::move(answer);
                                                        });
    rt::RemoteNotifier::Handlers h;
    h.token = [&](const std::string& t) { tokens.push_back(t); };
    h.status = [&](const rt::NotificationStatus& s) { codes.push_back(s.code); };
    notifier->listen(h);
    notifier->subscribe();
    notifier->poll();
    notifier->subscribe();
    notifier->poll();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(notifier->asking());
    EXPECT_TRUE(tokens.empty() && codes.empty());
    EXPECT_FALSE(std::filesystem::exists(file()));

    later(true);
    EXPECT_TRUE(tokens.empty()) << "delivered at the next poll, not inside the answer";
    notifier->poll();
    EXPECT_FALSE(notifier->asking());
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(file()));

    // Gone before its answer: the answer changes nothing.
    std::filesystem::remove(file());
    notifier->subscribe();
    notifier->poll();
    EXPECT_EQ(asked, 2);
    notifier.reset();
    later(true);
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST(DeviceToken, IsHexAndFresh) {
    std::string a = rt::newDeviceToken();
    std::string b = rt::newDeviceToken();
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);
}

}  // namespace
