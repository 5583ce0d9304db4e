/*
 * Exercises a key-value store kept in a text file: what survives a round trip, when a flush
 * writes, and how damaged, foreign, unwritable and shared files are treated. The tests with a file
 * share one path: open a store inside a fresh temporary folder, change it in memory, flush, then
 * look at the disk or open the file again. A second open matters because a store answers from
 * memory, so only a new one shows what was really saved.
 */
#include <gtest/gtest.h>

#include "platform/kv_store.hpp"
#include "platform/temp_folder.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

TEST(KvStore, AnyTextSurvivesTheFile) {
  // The explicit length 8 keeps the null byte inside its string; built from the bare literal, the
  // string would stop after three characters.
  const std::string values[] = {
      "",
      "gewoon",
      "tab\there",
      "regels\neen\r\ntwee\n",
      "back\\slash \\n not a newline",
      std::string("nul\0byte", 8),
      "(dock: [1, 2], naam: \"Ærø € –\")",
      "\t\n\\",
      "\xff\xfe niet geldig UTF-8",
  };
  TempFolder temp;
  const fs::path file = temp.path() / "store.kv";
  {
    KvStore store = KvStore::open(file);
    int i = 0;
    for (const auto& v : values) store.set("sleutel " + std::to_string(i++), v);
    // Tab separates key from value and a newline ends an entry, so keys need escaping just as
    // values do.
    store.set("sleutel\tmet\ntekens\\", "x");
    ASSERT_TRUE(store.flush().ok());
  }
  KvStore again = KvStore::open(file);
  int i = 0;
  // The result is an optional, so the empty first value must come back as a stored entry and not
  // as a missing key.
  for (const auto& v : values) EXPECT_EQ(again.get("sleutel " + std::to_string(i++)), v) << i;
  EXPECT_EQ(again.get("sleutel\tmet\ntekens\\"), "x");
  EXPECT_EQ(again.values().size(), std::size(values) + 1);
  EXPECT_FALSE(again.dirty());
}

TEST(KvStore, WritesOnlyWhenSomethingChanged) {
  TempFolder temp;
  const fs::path file = temp.path() / "nieuw" / "map" / "store.kv";
  KvStore store = KvStore::open(file);
  EXPECT_TRUE(store.values().empty());
  EXPECT_TRUE(store.flush().ok());
  EXPECT_FALSE(fs::exists(file));  // nothing to write yet

  store.set("a", "1");
  EXPECT_TRUE(store.dirty());
  ASSERT_TRUE(store.flush().ok());
  ASSERT_TRUE(fs::exists(file));  // the folder was made

  // With the file gone, a needless write would show up as the file coming back.
  fs::remove(file);
  store.set("a", "1");  // the same value: no change
  EXPECT_FALSE(store.dirty());
  EXPECT_TRUE(store.flush().ok());
  EXPECT_FALSE(fs::exists(file));

  store.erase("b");
  EXPECT_FALSE(store.dirty());
  store.erase("a");
  EXPECT_TRUE(store.dirty());
  ASSERT_TRUE(store.flush().ok());
  EXPECT_TRUE(KvStore::open(file).values().empty());
}

TEST(KvStore, UnreadableLinesAreSkippedAndTheRestKept) {
  TempFolder temp;
  const fs::path file = temp.path() / "store.kv";
  // Only three keys remain: the line without a tab, the unknown escape, the value ending in a lone
  // backslash and the blank line are dropped, and the later "dubbel" replaces the earlier one.
  TempFolder::write(file,
                    "korvane-opslag 1\r\n"
                    "goed\teen\r\n"
                    "zonder tab\n"
                    "slechte\\qescape\twaarde\n"
                    "afgebroken\twaarde\\\n"
                    "\n"
                    "dubbel\toud\n"
                    "dubbel\tnieuw\n"
                    "laatste\tzonder regeleinde");
  KvStore store = KvStore::open(file);
  EXPECT_EQ(store.get("goed"), "een");
  EXPECT_EQ(store.get("dubbel"), "nieuw");
  EXPECT_EQ(store.get("laatste"), "zonder regeleinde");
  EXPECT_EQ(store.values().size(), 3u);
}

TEST(KvStore, AFileThatIsNoStoreIsSetAsideBeforeTheFirstWrite) {
  TempFolder temp;
  const fs::path file = temp.path() / "store.kv";
  // The length 22 counts both null bytes, 10 bytes of binary start plus 12 of text.
  const std::string garbage("\x89PNG\r\n\x1a\n\0\0 iets anders", 22);
  TempFolder::write(file, garbage);

  KvStore store = KvStore::open(file);
  EXPECT_TRUE(store.values().empty());
  EXPECT_EQ(TempFolder::read(file), garbage);  // opening changes nothing

  store.set("instellingen-v2", "(...)");
  ASSERT_TRUE(store.flush().ok());
  EXPECT_EQ(TempFolder::read(temp.path() / "store.kv.onleesbaar"), garbage);
  EXPECT_EQ(KvStore::open(file).get("instellingen-v2"), "(...)");
}

TEST(KvStore, AFailedWriteKeepsTheChangesForTheNextFlush) {
  TempFolder temp;
  // A plain file stands where the store needs a folder, so the flush must fail.
  TempFolder::write(temp.path() / "bestand", "geen map");
  KvStore store = KvStore::open(temp.path() / "bestand" / "store.kv");
  store.set("a", "1");
  Status written = store.flush();
  EXPECT_FALSE(written.ok());
  EXPECT_FALSE(written.error().empty());
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(store.get("a"), "1");
}

// Two stores over one file, as two running programs have: a write keeps what the other wrote
// under the keys this one did not set or erase since it read or wrote them, and what this one
// set or erased wins under its own.
TEST(KvStore, AWriteKeepsTheKeysAnotherStoreWroteMeanwhile) {
  TempFolder temp;
  const fs::path file = temp.path() / "store.kv";
  // Both stores open before either writes, so neither has seen the other's key.
  KvStore one = KvStore::open(file);
  KvStore two = KvStore::open(file);
  one.set("a", "1");
  ASSERT_TRUE(one.flush().ok());
  two.set("b", "2");
  ASSERT_TRUE(two.flush().ok());
  EXPECT_EQ(KvStore::open(file).values(), (KvStore::Values{{"a", "1"}, {"b", "2"}}));
  one.set("b", "3");
  ASSERT_TRUE(one.flush().ok());
  // The file now holds b as 3 while this store last wrote 2; its erase still wins, and a stays.
  two.erase("b");
  ASSERT_TRUE(two.flush().ok());
  EXPECT_EQ(KvStore::open(file).values(), (KvStore::Values{{"a", "1"}}));
  EXPECT_TRUE(fs::exists(KvStore::lock_file_of(file)));
}

TEST(KvStore, AStoreWithoutFileLivesInMemory) {
  KvStore store;
  EXPECT_FALSE(store.file().has_value());
  store.set("a", "1");
  // Without a file, a flush succeeds and still clears the dirty state.
  EXPECT_TRUE(store.flush().ok());
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(store.get("a"), "1");
  EXPECT_FALSE(store.get("b").has_value());
}

TEST(KvStore, DecodeRefusesTextWithoutTheHeader) {
  EXPECT_FALSE(KvStore::decode("").has_value());
  EXPECT_FALSE(KvStore::decode("a\tb\n").has_value());
  EXPECT_FALSE(KvStore::decode("korvane-opslag 2\na\tb\n").has_value());
  // A header alone, even without a line end, is a valid empty store, unlike the refused texts
  // above, which give no value.
  ASSERT_TRUE(KvStore::decode("korvane-opslag 1").has_value());
  EXPECT_TRUE(KvStore::decode("korvane-opslag 1")->empty());
}

}  // namespace
}  // namespace korvane
