#pragma once
// The per-user key-value store: text values under text keys, kept in memory and written to
// one file as a whole (crash-safe) when asked, under a lock that other running programs over
// the same file wait for. A store without a file stays in memory.
//
// File layout: the line "korvane-opslag 1", then one line per key in key order: the key, a
// tab, the value. In keys and values a backslash, tab, line feed and carriage return are
// written as \\, \t, \n and \r, so any text fits on one line.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "text/result.hpp"

namespace korvane {

class KvStore {
 public:
  using Values = std::map<std::string, std::string, std::less<>>;

  // How long a write waits for the lock that another running program holds on the store's file
  // before it gives up and leaves its changes for the next write. A lock is held only while a
  // write reads, merges and writes the file (milliseconds).
  static constexpr std::chrono::milliseconds kLockWait{1500};
  // The refusal of a write whose lock was not had within kLockWait.
  static constexpr const char* kStoreBusy = "een ander venster van Korvane houdt de instellingen bezet";

  // An empty store that lives in memory only.
  KvStore() = default;

  // The store kept in `file`. A missing file gives an empty store. Lines that cannot be read
  // (a bad escape) are kept aside (`unreadable`); a file that is not a store at all gives an
  // empty store, and a write that finds the file still so moves it aside to "<name>.onleesbaar"
  // first, so nothing the user had is destroyed. A file that cannot be read gives an empty store
  // too, and every write fails while it cannot be read (nothing is written over what could not
  // be merged).
  static KvStore open(std::filesystem::path file);

  // The lock file beside a store's file ("<name>.lock"): every write of the store holds an
  // advisory lock on it (flock) from reading the file to replacing it, and other running
  // programs wait for it. The store's file itself cannot carry the lock, since a write replaces
  // it by another file. The lock file is never removed (removing it would let two programs
  // lock two files of one name).
  static std::filesystem::path lock_file_of(const std::filesystem::path& file);

  std::optional<std::string> get(std::string_view key) const;
  // Sets a value; setting the value a key already has changes nothing.
  void set(std::string_view key, std::string value);
  void erase(std::string_view key);

  // The text that stood as the value of `key` on a line that could not be read (a bad escape in
  // its key or value), exactly as it stood in the file; none when there was no such line. Such a
  // line is not written back: the caller keeps its text under a key of its own if it matters.
  std::optional<std::string> unreadable(std::string_view key) const;

  // This store's own values: as read at `open`, with what was set and erased since.
  const Values& values() const { return values_; }
  const std::optional<std::filesystem::path>& file() const { return file_; }
  // Whether there are changes that no write has stored yet.
  bool dirty() const { return dirty_; }

  // Writes the store when something changed since the last write, creating the file's folder
  // when missing. Other running programs may write the same file: with the lock on the store
  // held (lock_file_of), the file is read anew and written with the keys this store set or
  // erased since it last read or wrote them as this store has them, and every other key as the
  // file has it. A lock not had within kLockWait (kStoreBusy), a file that cannot be read, or a
  // failed write leaves the file as it was and keeps the changes for the next write; so does a
  // write_merged that failed since the last flush, whose failure this flush gives without
  // trying again (the next periodic save tries everything anew). A store without a file only
  // forgets that it changed.
  Status flush();

  // What the value of a key is to become, given the value the store's file holds under that key
  // now (read under the lock; none when it holds none); none leaves the key as flush would.
  using Merge = std::function<std::optional<std::string>(const std::optional<std::string>& stored)>;
  // A flush in which `key` takes the value `merge` gives; `merge` runs while the lock is held
  // (another program's write waits for it), also when nothing changed here, so that the caller
  // learns what the file holds. The file is written only when what it holds differs from what
  // is to be written. On success the store holds the values written for its own keys and for
  // `key`; on failure nothing of the store changes (the caller's own state should not either).
  // A store without a file hands `merge` none.
  Status write_merged(std::string_view key, const Merge& merge);

  // The store's text, and the reading of such a text (unreadable lines skipped; none when
  // the text is not a store). Neither touches a file or needs more than the standard library.
  static std::string encode(const Values& values);
  static std::optional<Values> decode(std::string_view text);
  // `decode`, also giving the raw value texts of the lines that could not be read, under their
  // keys (read as far as they read, else as they stand): what `open` reads a file with.
  static std::optional<Values> decode(std::string_view text, Values* unreadable);

 private:
  // The values to write: this store's changed keys over the file's `stored` values.
  Values merged_over(const Values& stored) const;
  // The read, merge and write under the lock; `merge` may be null.
  Status write_locked(std::string_view key, const Merge* merge);

  Values values_;
  Values unreadable_;
  Values synced_;  // this store's values as it last read them from its file or wrote them there
  std::optional<std::filesystem::path> file_;
  bool dirty_ = false;
  std::optional<std::string> merge_failure_;  // of a write_merged since the last flush
};

}  // namespace korvane
