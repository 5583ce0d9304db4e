#pragma once
// The per-user key-value store: text values under text keys, kept in memory and written to
// one file as a whole (crash-safe) when asked. A store without a file stays in memory.
//
// File layout: the line "korvane-opslag 1", then one line per key in key order: the key, a
// tab, the value. In keys and values a backslash, tab, line feed and carriage return are
// written as \\, \t, \n and \r, so any text fits on one line.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "text/result.hpp"

namespace korvane {

class KvStore {
 public:
  // An empty store that lives in memory only.
  KvStore() = default;

  // The store kept in `file`. A missing file gives an empty store. Lines that cannot be read
  // (a bad escape) are kept aside (`unreadable`); a file that is not a store at all (or cannot
  // be read) gives an empty store,
  // and the first `flush` moves that file aside to "<name>.onleesbaar" before writing, so
  // nothing the user had is destroyed.
  static KvStore open(std::filesystem::path file);

  std::optional<std::string> get(std::string_view key) const;
  // Sets a value; setting the value a key already has changes nothing.
  void set(std::string_view key, std::string value);
  void erase(std::string_view key);

  // The value of `key` as the store's file holds it now, read anew (another running program may
  // have written the file since this store read or wrote it); the store itself is not changed.
  // None without a file (nothing else shares the store), and when the file is missing, cannot
  // be read, is no store or has no readable value under the key.
  std::optional<std::string> stored(std::string_view key) const;
  // The value of `key` as this store last read it from its file (`open`) or wrote it there (a
  // `flush` that succeeded); none when it had no value then.
  std::optional<std::string> synced(std::string_view key) const;

  // The text that stood as the value of `key` on a line that could not be read (a bad escape in
  // its key or value), exactly as it stood in the file; none when there was no such line. Such a
  // line is not written back: the caller keeps its text under a key of its own if it matters.
  std::optional<std::string> unreadable(std::string_view key) const;

  const std::map<std::string, std::string, std::less<>>& values() const { return values_; }
  const std::optional<std::filesystem::path>& file() const { return file_; }
  // Whether there are changes that `flush` has not written yet.
  bool dirty() const { return dirty_; }

  // Writes the whole store to its file when something changed since the last write,
  // creating the file's folder when missing. A store without a file only forgets that it
  // changed. On failure the store keeps its changes for the next flush.
  Status flush();

  using Values = std::map<std::string, std::string, std::less<>>;

  // The store's text, and the reading of such a text (unreadable lines skipped; none when
  // the text is not a store). Neither touches a file or needs more than the standard library.
  static std::string encode(const std::map<std::string, std::string, std::less<>>& values);
  static std::optional<std::map<std::string, std::string, std::less<>>> decode(std::string_view text);
  // `decode`, also giving the raw value texts of the lines that could not be read, under their
  // keys (read as far as they read, else as they stand): what `open` reads a file with.
  static std::optional<Values> decode(std::string_view text, Values* unreadable);

 private:

  std::map<std::string, std::string, std::less<>> values_;
  Values unreadable_;
  Values synced_;  // as last read from the file or written to it
  std::optional<std::filesystem::path> file_;
  bool dirty_ = false;
  bool keep_unreadable_file_ = false;
};

}  // namespace korvane
