#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "persist/atomic_file.hpp"
#include "support/non_regular_files.hpp"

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

// Only a regular file is read, whatever the path's name and through however many links: a pipe
// (which would wait for a writer for ever), a device that never ends and a folder are refused at
// once, by every reader.
TEST_F(AtomicFileTest, OnlyRegularFilesAreRead) {
  ASSERT_EQ(::mkfifo((dir_ / "pijp.plessdoc").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir_ / "nul.plessdoc");
  fs::create_symlink("nul.plessdoc", dir_ / "via-twee.plessdoc");
  fs::create_directory(dir_ / "map.plessdoc");
  fs::create_symlink("map.plessdoc", dir_ / "naar-map.plessdoc");
  { std::ofstream(dir_ / "echt.plessdoc") << "inhoud"; }
  fs::create_symlink("echt.plessdoc", dir_ / "naar-echt.plessdoc");
  struct Case {
    const char* name;
    const char* error;  // none: read
  };
  const Case cases[] = {
      {"pijp.plessdoc", "het pad is geen gewoon bestand"},
      {"nul.plessdoc", "het pad is geen gewoon bestand"},
      {"via-twee.plessdoc", "het pad is geen gewoon bestand"},
      {"map.plessdoc", "het pad is een map"},
      {"naar-map.plessdoc", "het pad is een map"},
      {"echt.plessdoc", nullptr},
      {"naar-echt.plessdoc", nullptr},
  };
  for (const Case& c : cases) {
    const fs::path path = dir_ / c.name;
    const Result<std::string> whole = read_whole_file(path);
    const Result<FileBytes> bytes = read_file_bytes(path);
    if (c.error == nullptr) {
      EXPECT_EQ(whole.value(), "inhoud") << c.name;
      EXPECT_EQ(bytes.value().view(), "inhoud") << c.name;
      continue;
    }
    ASSERT_FALSE(whole.ok()) << c.name;
    EXPECT_EQ(whole.error(), c.error) << c.name;
    ASSERT_FALSE(bytes.ok()) << c.name;
    EXPECT_EQ(bytes.error(), c.error) << c.name;
  }
  EXPECT_EQ(read_whole_file("/dev/null").error(), "het pad is geen gewoon bestand");
}

// Files made in a folder by name never follow a link at that name: a planted link to a file
// elsewhere, to a folder or dangling is refused and the file it points to stays as it was; a
// pipe is refused too. A regular file is replaced.
TEST_F(AtomicFileTest, FilesInAFolderNeverGoThroughALink) {
  const fs::path outside = dir_ / "buiten";
  fs::create_directories(outside);
  { std::ofstream(outside / "slachtoffer.txt") << "van mij"; }
  const fs::path chosen = dir_ / "gekozen";
  fs::create_directories(chosen);
  fs::create_symlink(outside / "slachtoffer.txt", chosen / "Gewoon.svg");
  fs::create_symlink(outside / "bestaat-niet.txt", chosen / "Los.svg");
  fs::create_symlink(outside, chosen / "Map.svg");
  ASSERT_EQ(::mkfifo((chosen / "Pijp.svg").c_str(), 0600), 0);
  { std::ofstream(chosen / "Oud.svg") << "oud"; }
  Result<FolderHandle> folder = FolderHandle::open(chosen, FolderHandle::Missing::Refused);
  ASSERT_TRUE(folder.ok()) << folder.error();
  struct Case {
    const char* name;
    const char* error;  // none: written
  };
  const Case cases[] = {
      {"Gewoon.svg", "het doel is een symbolische koppeling"},
      {"Los.svg", "het doel is een symbolische koppeling"},
      {"Map.svg", "het doel is een symbolische koppeling"},
      {"Pijp.svg", "het doel is geen gewoon bestand"},
      {"Oud.svg", nullptr},
      {"Nieuw.svg", nullptr},
  };
  for (const Case& c : cases) {
    const Status written = write_new_or_regular_file(*folder, c.name, "<svg/>");
    if (c.error == nullptr) {
      EXPECT_TRUE(written.ok()) << c.name << ": " << written.error();
      EXPECT_EQ(*read_whole_file(chosen / c.name), "<svg/>");
    } else {
      EXPECT_EQ(written.ok() ? std::string("geschreven") : written.error(), c.error) << c.name;
    }
  }
  EXPECT_EQ(*read_whole_file(outside / "slachtoffer.txt"), "van mij");
  EXPECT_FALSE(fs::exists(outside / "bestaat-niet.txt"));
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator{}), 1);
  EXPECT_TRUE(fs::is_symlink(chosen / "Gewoon.svg"));

  // Sub-folders alike: a link in the way is refused, a file too; a missing one is made.
  fs::create_symlink(outside, chosen / "a-b");
  Result<FolderHandle> linked = folder->sub_folder("a-b");
  ASSERT_FALSE(linked.ok());
  EXPECT_EQ(linked.error(), "de map a-b is een symbolische koppeling");
  EXPECT_FALSE(folder->sub_folder("Oud.svg").ok());
  Result<FolderHandle> made = folder->sub_folder("Nieuwe map");
  ASSERT_TRUE(made.ok()) << made.error();
  EXPECT_TRUE(write_new_or_regular_file(*made, "x.svg", "x").ok());
  EXPECT_EQ(*read_whole_file(chosen / "Nieuwe map" / "x.svg"), "x");
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator{}), 1);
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

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::entry_identity;
using testing::EntryIdentity;
using testing::NonRegularKind;

class AtomicFileTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("korvane-atomic-target-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}));
  }
  fs::path dir_;
};

// A pipe, a socket or a device at the target, or at the end of a link there, is refused before
// anything is written, by both ways of writing: the entry stays what it was, nothing is added.
TEST_F(AtomicFileTarget, OnlyARegularFileIsReplaced) {
  for (const NonRegularKind kind : testing::kNonRegularKinds) {
    for (const bool through_link : {false, true}) {
      for (const AtomicWriteWay way : {AtomicWriteWay::Best, AtomicWriteWay::NamedOnly}) {
        SCOPED_TRACE(std::string(testing::non_regular_kind_name(kind)) + (through_link ? " through a link" : ""));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const fs::path node = dir_ / "knoop.plessdoc";
        if (!testing::make_non_regular_file(kind, node)) {
          ASSERT_EQ(kind, NonRegularKind::CharacterDevice) << std::strerror(errno);
          continue;  // making a device needs a right this run does not have
        }
        const fs::path target = through_link ? dir_ / "koppeling.plessdoc" : node;
        if (through_link) fs::create_symlink("knoop.plessdoc", target);
        const EntryIdentity before = entry_identity(node);
        const std::size_t entries_before = entries();

        FileStamp written;
        const Status status = write_file_atomically(target, "model", WriteTarget{.follow_link = true, .written = &written}, way);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error(), kTargetNotRegular);
        EXPECT_EQ(entry_identity(node), before);
        EXPECT_EQ(entries(), entries_before) << "no temporary file is left";
        EXPECT_FALSE(written.exists);
        if (through_link) {
          EXPECT_TRUE(fs::is_symlink(target));
        }
      }
    }
  }
}

// The stamp a write gives back is what a look at the path finds afterwards, through a link
// too; appending, a new modification time alone, another file renamed into its place, a link
// put there and a removal each make it differ.
TEST_F(AtomicFileTarget, TheStampOfAWriteAndWhatChangesIt) {
  const fs::path target = dir_ / "model.plessdoc";
  FileStamp written;
  ASSERT_TRUE(write_file_atomically(target, "inhoud\n", WriteTarget{.follow_link = true, .written = &written}).ok());
  EXPECT_TRUE(written.exists);
  EXPECT_FALSE(written.link);
  EXPECT_EQ(written.size, 7u);
  EXPECT_EQ(written, stamp_of_path(target));

  fs::create_symlink("model.plessdoc", dir_ / "koppeling.plessdoc");
  FileStamp through;
  ASSERT_TRUE(write_file_atomically(dir_ / "koppeling.plessdoc", "inhoud\n",
                                    WriteTarget{.follow_link = true, .written = &through})
                  .ok());
  EXPECT_TRUE(through.link);
  EXPECT_EQ(through, stamp_of_path(dir_ / "koppeling.plessdoc"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "koppeling.plessdoc"));
  written = stamp_of_path(target);

  { std::ofstream(target, std::ios::app) << "meer\n"; }
  EXPECT_NE(stamp_of_path(target), written) << "appended";
  written = stamp_of_path(target);

  struct stat info;
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  timespec times[2] = {info.st_atim, info.st_mtim};
  times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
  ASSERT_EQ(::utimensat(AT_FDCWD, target.c_str(), times, 0), 0);
  EXPECT_NE(stamp_of_path(target), written) << "only the modification time";
  written = stamp_of_path(target);

  { std::ofstream(dir_ / "ander") << "inhoud\nmeer\n"; }
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  const timespec same[2] = {info.st_atim, info.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir_ / "ander").c_str(), same, 0), 0);
  fs::rename(dir_ / "ander", target);
  const FileStamp replaced = stamp_of_path(target);
  EXPECT_EQ(replaced.size, written.size);
  EXPECT_EQ(replaced.modified_nanoseconds, written.modified_nanoseconds);
  EXPECT_NE(replaced, written) << "another file of the same size and time";

  fs::rename(target, dir_ / "elders");
  EXPECT_FALSE(stamp_of_path(target).exists) << "moved away";
  fs::create_symlink("elders", target);
  EXPECT_TRUE(stamp_of_path(target).link) << "a link in its place";
}

// A link that is not followed is replaced by the file itself; the file it led to stays as it was.
TEST_F(AtomicFileTarget, ALinkNotFollowedIsReplaced) {
  const fs::path other = dir_ / "ander.plessdoc";
  ASSERT_TRUE(write_file_atomically(other, "van een ander").ok());
  const fs::path target = dir_ / "model.plessdoc";
  fs::create_symlink("ander.plessdoc", target);
  FileStamp written;
  ASSERT_TRUE(write_file_atomically(target, "model", WriteTarget{.follow_link = false, .written = &written}).ok());
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(*read_whole_file(target), "model");
  EXPECT_EQ(*read_whole_file(other), "van een ander");
  EXPECT_FALSE(written.link);
  EXPECT_EQ(written, stamp_of_path(target));
}

// The file written takes the owner, group and mode of the one it replaces, both ways. A second
// hard link keeps the old content: the file is replaced for the path written only. Making a
// file of another owner needs root; without it the test is skipped.
TEST_F(AtomicFileTarget, AFileOfAnotherOwnerKeepsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file of another owner can be made by root only";
  for (const AtomicWriteWay way : {AtomicWriteWay::Best, AtomicWriteWay::NamedOnly}) {
    const fs::path target = dir_ / "model.plessdoc";
    const fs::path second = dir_ / "tweede-naam.plessdoc";
    fs::remove(target);
    fs::remove(second);
    { std::ofstream(target) << "oud"; }
    ASSERT_EQ(::chown(target.c_str(), 1234, 1234), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    fs::create_hard_link(target, second);
    ASSERT_TRUE(write_file_atomically(target, "nieuw", way).ok());
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 1234u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(*read_whole_file(target), "nieuw");
    EXPECT_EQ(*read_whole_file(second), "oud") << "the other hard link keeps its file";
  }
}

// A write that may replace only what it expects at the path looks once more after the new file
// is written and flushed: another program's change at that moment (through a link at the path
// too) stops it in both ways of writing, leaves the changed file as the other program left it
// and no temporary file, and says what was found.
TEST_F(AtomicFileTarget, AChangeBeforeTheRenameIsNotReplaced) {
  for (const bool through_link : {false, true}) {
    for (const AtomicWriteWay way : {AtomicWriteWay::Best, AtomicWriteWay::NamedOnly}) {
      SCOPED_TRACE(std::string(through_link ? "through a link" : "the file") +
                   (way == AtomicWriteWay::Best ? ", unnamed first" : ", named"));
      fs::remove_all(dir_);
      fs::create_directories(dir_);
      const fs::path file = dir_ / "model.plessdoc";
      const fs::path path = through_link ? dir_ / "koppeling.plessdoc" : file;
      ASSERT_TRUE(write_file_atomically(file, "oud\n").ok());
      if (through_link) fs::create_symlink("model.plessdoc", path);
      const FileStamp expected = stamp_of_path(path);

      int looks = 0;
      const ReplaceMomentHook before = set_replace_moment_hook([&](ReplaceMoment moment) {
        if (moment != ReplaceMoment::FileWritten || looks++ > 0) return;
        std::ofstream(file, std::ios::app) << "van een ander programma\n";
      });
      std::optional<FileStamp> changed;
      const Status status = write_file_atomically(path, "nieuw\n",
                                                  WriteTarget{.unchanged = &expected, .changed = &changed}, way);
      set_replace_moment_hook(before);
      ASSERT_FALSE(status.ok());
      EXPECT_EQ(status.error(), kTargetChangedMeanwhile);
      EXPECT_EQ(*read_whole_file(file), "oud\nvan een ander programma\n");
      ASSERT_TRUE(changed);
      EXPECT_EQ(*changed, stamp_of_path(path));
      EXPECT_EQ(entries(), through_link ? 2u : 1u) << "no temporary file is left";

      // Unchanged since the look, the same write replaces it.
      const FileStamp now = stamp_of_path(path);
      ASSERT_TRUE(write_file_atomically(path, "nieuw\n", WriteTarget{.unchanged = &now}, way).ok());
      EXPECT_EQ(*read_whole_file(file), "nieuw\n");
      EXPECT_EQ(fs::is_symlink(path), through_link);
    }
  }
}

// Two paths name the same entry of the same folder however the folder is spelled and through a
// link at the end of either; another name in the folder, a hard link or a missing folder do not.
TEST_F(AtomicFileTarget, SameFileEntryFollowsLinksAndFolderSpellings) {
  const fs::path folder = dir_ / "map";
  fs::create_directories(folder);
  fs::create_directories(dir_ / "ander");
  const fs::path file = folder / "model.plessdoc";
  ASSERT_TRUE(write_file_atomically(file, "inhoud\n").ok());
  fs::create_directory_symlink("map", dir_ / "gekoppelde map");
  fs::create_symlink("map/model.plessdoc", dir_ / "koppeling.plessdoc");
  fs::create_hard_link(file, folder / "harde koppeling.plessdoc");
  const struct {
    fs::path other;
    bool same;
  } cases[] = {
      {file, true},
      {dir_ / "gekoppelde map" / "model.plessdoc", true},
      {dir_ / "ander" / ".." / "map" / "model.plessdoc", true},
      {dir_ / "koppeling.plessdoc", true},
      {folder / "nieuw.plessdoc", false},
      {folder / "harde koppeling.plessdoc", false},
      {dir_ / "ander" / "model.plessdoc", false},
      {dir_ / "weg" / "model.plessdoc", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(same_file_entry(file, c.other), c.same) << c.other;
    EXPECT_EQ(same_file_entry(c.other, file), c.same) << c.other;
  }
  // A file not there yet is the same entry under either spelling of its folder.
  EXPECT_TRUE(same_file_entry(folder / "nieuw.plessdoc", dir_ / "gekoppelde map" / "nieuw.plessdoc"));
}

}  // namespace
}  // namespace korvane
