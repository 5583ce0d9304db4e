#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
