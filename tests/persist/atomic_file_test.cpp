#include <gtest/gtest.h>

#include <filesystem>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "persist/atomic_file.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("korvane-atomic-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(AtomicFileTest, WritesAndReplacesWholeContent) {
  fs::path target = dir_ / "model.plessdoc";
  ASSERT_TRUE(write_file_atomically(target, "eerste inhoud, lang").ok());
  ASSERT_TRUE(write_file_atomically(target, "tweede").ok());
  auto read = read_whole_file(target);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, "tweede");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);
}

TEST_F(AtomicFileTest, FailedWriteLeavesNoTemporaryFileAndNoTarget) {
  // A path below a regular file cannot be created, even by root.
  fs::path blocker = dir_ / "gewoon-bestand";
  { std::ofstream(blocker) << "x"; }
  Status status = write_file_atomically(blocker / "model.plessdoc", "inhoud");
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "een deel van het pad is geen map");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);
}

TEST_F(AtomicFileTest, FailedRenameKeepsOldFileByteIdentical) {
  // The target is a non-empty folder: the rename fails after the temporary file was written.
  fs::path target = dir_ / "doel";
  fs::create_directories(target / "inhoud");
  Status status = write_file_atomically(target, "nieuw");
  ASSERT_FALSE(status.ok());
  EXPECT_TRUE(fs::is_directory(target / "inhoud"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);
}

// Saves killed at random moments, in both ways of making the temporary file: the target is
// always a whole old or new content, at most one temporary file is ever beside it, and the
// next save that finishes leaves only the target.
TEST_F(AtomicFileTest, KilledSavesLeaveAtMostOneTemporaryFile) {
  const fs::path target = dir_ / "model.plessdoc";
  const std::string first(1 << 20, 'a');
  const std::string second(3 << 19, 'b');
  ASSERT_TRUE(write_file_atomically(target, first).ok());
  std::mt19937 random(13);
  for (const AtomicWriteWay way : {AtomicWriteWay::Best, AtomicWriteWay::NamedOnly}) {
    for (int round = 0; round < 25; ++round) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        for (int i = 0;; ++i) (void)write_file_atomically(target, i % 2 == 0 ? second : first, way);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 20'000));
      ::kill(child, SIGKILL);
      int status = 0;
      ::waitpid(child, &status, 0);
      std::size_t entries = 0;
      for (const auto& entry : fs::directory_iterator(dir_)) {
        (void)entry;
        ++entries;
      }
      ASSERT_LE(entries, 2u) << "round " << round;
      const auto content = read_whole_file(target);
      ASSERT_TRUE(content.ok());
      ASSERT_TRUE(*content == first || *content == second) << "round " << round;
    }
    ASSERT_TRUE(write_file_atomically(target, first, way).ok());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);
  }
}

TEST_F(AtomicFileTest, TheNamedWayWritesAndFailsLikeTheOther) {
  const fs::path target = dir_ / "model.plessdoc";
  ASSERT_TRUE(write_file_atomically(target, "een", AtomicWriteWay::NamedOnly).ok());
  ASSERT_TRUE(write_file_atomically(target, "twee", AtomicWriteWay::NamedOnly).ok());
  EXPECT_EQ(*read_whole_file(target), "twee");
  fs::create_directories(dir_ / "map" / "inhoud");
  EXPECT_FALSE(write_file_atomically(dir_ / "map", "x", AtomicWriteWay::NamedOnly).ok());
  const Status below_file = write_file_atomically(target / "x", "x", AtomicWriteWay::NamedOnly);
  EXPECT_EQ(below_file.error(), "een deel van het pad is geen map");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 2);
}

// A file of 64 MB and more is read in parts side by side: every byte lands in its place.
TEST_F(AtomicFileTest, LargeFilesReadInPartsWhole) {
  std::string content((70u << 20) + 12345, '\0');
  std::mt19937_64 random(7);
  for (std::size_t i = 0; i + 8 <= content.size(); i += 8) {
    const std::uint64_t word = random();
    std::memcpy(content.data() + i, &word, 8);
  }
  const fs::path target = dir_ / "groot.bin";
  ASSERT_TRUE(write_file_atomically(target, content).ok());
  const auto bytes = read_file_bytes(target);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  EXPECT_TRUE(bytes->view() == content);
}

TEST_F(AtomicFileTest, ReadErrorsAreDutch) {
  EXPECT_EQ(read_whole_file(dir_ / "ontbreekt").error(), "het bestand of de map bestaat niet");
  EXPECT_EQ(read_whole_file(dir_).error(), "het pad is een map");
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

TEST(AtomicFileLinks, SavingThroughALinkUpdatesItsTargetAndKeepsTheLink) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("korvane-atomic-link-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "echt");
  fs::path real = dir / "echt" / "model.plessdoc";
  ASSERT_TRUE(write_file_atomically(real, "oud").ok());
  fs::create_symlink(fs::path("echt") / "model.plessdoc", dir / "koppeling.plessdoc");
  ASSERT_TRUE(write_file_atomically(dir / "koppeling.plessdoc", "nieuw").ok());
  EXPECT_TRUE(fs::is_symlink(dir / "koppeling.plessdoc"));
  EXPECT_EQ(*read_whole_file(real), "nieuw");
  fs::remove_all(dir);
}

TEST(AtomicFileLinks, ANameNearTheLimitCanBeWritten) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("korvane-atomic-long-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path target = dir / (std::string(240, 'm') + ".plessdoc");
  EXPECT_TRUE(write_file_atomically(target, "inhoud").ok());
  EXPECT_EQ(*read_whole_file(target), "inhoud");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korvane
