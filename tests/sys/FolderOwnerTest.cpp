// The lock that gives a save folder one owner, and the owner's window asked for by later copies.

#include "runtime/sys/FolderOwner.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using rt::FolderOwner;

namespace {

class FolderOwnerTest : public ::testing::Test {
protected:
    FolderOwnerTest() {
        std::string pattern = ::testing::TempDir() + "owner-XXXXXX";
        if (::mkdtemp(pattern.data())) root_ = pattern;
    }
    ~FolderOwnerTest() override { fs::remove_all(root_); }

    // Asks on a thread while this one takes requests as a frame loop would.
    static bool askWhileTaking(FolderOwner& owner, const std::string& folder, int& taken) {
        std::atomic<bool> done{false};
        bool answered = false;
        std::thread asker([&] {
            answered = FolderOwner::askToRaise(folder, "game");
            done = true;
        });
        while (!done) {
            taken += owner.takeRaiseRequests();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        asker.join();
        return answered;
    }

    fs::path root_;
};

TEST_F(FolderOwnerTest, OneOwnerAtATimeAndTheLockGoesWithIt) {
    auto first = FolderOwner::claim(root_.string(), "game");
    ASSERT_EQ(first.status, FolderOwner::Status::Owned) << first.error;

    auto second = FolderOwner::claim(root_.string(), "game");
    EXPECT_EQ(second.status, FolderOwner::Status::InUse);
    EXPECT_EQ(second.ownerPid, ::getpid());
    EXPECT_FALSE(second.owner);
    // Another name is another lock.
    EXPECT_EQ(FolderOwner::claim(root_.string(), "other").status, FolderOwner::Status::Owned);

    first.owner.reset();
    EXPECT_EQ(FolderOwner::claim(root_.string(), "game").status, FolderOwner::Status::Owned);
    EXPECT_TRUE(fs::exists(root_ / "game.lock"));
}

// What stands in the lock's place is not followed nor changed: the folder cannot be locked.
TEST_F(FolderOwnerTest, AMissingFolderOrSomethingElseInTheLocksPlaceFails) {
    auto missing = FolderOwner::claim((root_ / "missing").string(), "game");
    EXPECT_EQ(missing.status, FolderOwner::Status::Failed);
    EXPECT_NE(missing.error.find("missing"), std::string::npos);

    fs::create_directories(root_ / "folder.lock");
    std::ofstream(root_ / "target") << "keep";
    fs::create_symlink(root_ / "target", root_ / "link.lock");
    for (const char* name : {"folder", "link"}) {
        auto claim = FolderOwner::claim(root_.string(), name);
        EXPECT_EQ(claim.status, FolderOwner::Status::Failed) << name;
        EXPECT_FALSE(claim.owner);
    }
    EXPECT_TRUE(fs::is_directory(root_ / "folder.lock"));
    std::ifstream target(root_ / "target");
    std::string kept;
    target >> kept;
    EXPECT_EQ(kept, "keep");
}

TEST_F(FolderOwnerTest, RaiseRequestsReachTheOwnerOnlyWhileItListens) {
    // A path longer than a socket address takes, as well as a short one.
    for (const fs::path& dir : {root_, root_ / std::string(120, 'x')}) {
        SCOPED_TRACE(dir.string().size());
        fs::create_directories(dir);
        auto claim = FolderOwner::claim(dir.string(), "game");
        ASSERT_EQ(claim.status, FolderOwner::Status::Owned);
        FolderOwner& owner = *claim.owner;
        EXPECT_FALSE(FolderOwner::askToRaise(dir.string(), "game"));

        ASSERT_EQ(owner.listenForRaise(), "");
        int taken = 0;
        EXPECT_TRUE(askWhileTaking(owner, dir.string(), taken));
        EXPECT_EQ(taken, 1);
        EXPECT_EQ(owner.takeRaiseRequests(), 0);

        claim.owner.reset();
        EXPECT_FALSE(fs::exists(dir / "game.sock"));
        EXPECT_FALSE(FolderOwner::askToRaise(dir.string(), "game"));
    }
}

TEST_F(FolderOwnerTest, ASocketLeftByAKilledOwnerIsReplacedAndAFileIsNot) {
    // A dead socket under the name, as a killed owner leaves it.
    {
        auto claim = FolderOwner::claim(root_.string(), "stale");
        ASSERT_EQ(claim.owner->listenForRaise(), "");
        fs::rename(root_ / "stale.sock", root_ / "game.sock");
    }
    auto claim = FolderOwner::claim(root_.string(), "game");
    ASSERT_EQ(claim.owner->listenForRaise(), "");
    int taken = 0;
    EXPECT_TRUE(askWhileTaking(*claim.owner, root_.string(), taken));

    std::ofstream(root_ / "file.sock") << "mine";
    auto file = FolderOwner::claim(root_.string(), "file");
    EXPECT_NE(file.owner->listenForRaise(), "");
    EXPECT_TRUE(fs::exists(root_ / "file.sock"));
}

}  // namespace
