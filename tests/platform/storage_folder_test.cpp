/*
 * Checks where the data folder is placed and how a folder under the former name is moved to the
 * current one. The migration tests lay out files below a temporary root, run
 * migrate_storage_folder on that root and inspect the disk afterwards. The path tests set
 * XDG_DATA_HOME and HOME through ScopedEnv, which changes the whole process, so no other thread
 * may use the environment meanwhile.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/storage_folder.hpp"
#include "platform/temp_folder.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

class StorageMigration : public ::testing::Test {
 protected:
  fs::path former() const { return temp.path() / "Plessary" / "data"; }
  fs::path target() const { return temp.path() / "korvane" / "data"; }
  TempFolder temp;
};

TEST_F(StorageMigration, FormerFolderAloneIsMoved) {
  TempFolder::write(former() / "store.kv", "oude instellingen");
  migrate_storage_folder(temp.path());
  EXPECT_FALSE(fs::exists(former()));
  EXPECT_EQ(TempFolder::read(target() / "store.kv"), "oude instellingen");
}

TEST_F(StorageMigration, MovedAlsoWhenOnlyTheNewParentExists) {
  TempFolder::write(former() / "store.kv", "oud");
  // Makes the parent but not the data folder in it; the parent alone must not count as an existing
  // target.
  fs::create_directories(target().parent_path());
  migrate_storage_folder(temp.path());
  EXPECT_EQ(TempFolder::read(target() / "store.kv"), "oud");
}

// The two folders are neither merged nor overwritten: each keeps its own store.
TEST_F(StorageMigration, BothPresentNothingMoves) {
  TempFolder::write(former() / "store.kv", "oud");
  TempFolder::write(target() / "store.kv", "nieuw");
  migrate_storage_folder(temp.path());
  EXPECT_EQ(TempFolder::read(former() / "store.kv"), "oud");
  EXPECT_EQ(TempFolder::read(target() / "store.kv"), "nieuw");
}

TEST_F(StorageMigration, FormerIsAPlainFileNothingMoves) {
  TempFolder::write(former(), "geen map");
  migrate_storage_folder(temp.path());
  EXPECT_TRUE(fs::is_regular_file(former()));
  // Looks at the parent, so an empty folder left behind by a refused move would fail too.
  EXPECT_FALSE(fs::exists(target().parent_path()));
}

TEST_F(StorageMigration, NoFormerFolderNothingHappens) {
  migrate_storage_folder(temp.path());
  EXPECT_FALSE(fs::exists(target().parent_path()));
}

TEST_F(StorageMigration, FailuresAreIgnored) {
  // The new folder's parent cannot be made: a plain file stands in its place.
  TempFolder::write(former() / "store.kv", "oud");
  TempFolder::write(target().parent_path(), "in de weg");
  // An exception escaping from here would fail the test, and the old data must still be in place
  // afterwards.
  migrate_storage_folder(temp.path());
  EXPECT_EQ(TempFolder::read(former() / "store.kv"), "oud");
}

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
  const char* name_;
  // Empty when the variable was not set, which differs from set to an empty string: the destructor
  // then unsets it.
  std::optional<std::string> old_;
};

TEST(StorageFolder, PerUserRootFollowsTheXdgRules) {
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/srv/gegevens");
    ScopedEnv home("HOME", "/home/anna");
    EXPECT_EQ(per_user_data_root(), fs::path("/srv/gegevens"));
    EXPECT_EQ(storage_folder(kStorageName), fs::path("/srv/gegevens/korvane/data"));
    EXPECT_EQ(store_file_in(*storage_folder(kStorageName)), fs::path("/srv/gegevens/korvane/data/store.kv"));
  }
  {
    // The XDG rules have relative paths ignored, so the root falls back to the one below HOME. The
    // empty value in the next block counts as unset and ends the same way.
    ScopedEnv xdg("XDG_DATA_HOME", "relatief/pad");
    ScopedEnv home("HOME", "/home/anna");
    EXPECT_EQ(per_user_data_root(), fs::path("/home/anna/.local/share"));
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", "");
    ScopedEnv home("HOME", "/home/anna");
    EXPECT_EQ(storage_folder(kFormerStorageName), fs::path("/home/anna/.local/share/Plessary/data"));
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    EXPECT_FALSE(per_user_data_root().has_value());
    EXPECT_FALSE(storage_folder(kStorageName).has_value());
  }
}

}  // namespace
}  // namespace korvane
