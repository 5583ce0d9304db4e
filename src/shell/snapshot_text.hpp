#pragma once
// A whole-document text that knows when it last changed. Every change gives it a version
// number no text has had before, so the frame loop can remember the outcome of comparing two
// such texts (the saved snapshot and the undo history's current one) until either changes,
// instead of comparing megabytes on every frame. The text is kept in shared pieces
// (persist/document_snapshot.hpp), so the saved snapshot and the history share their memory.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "persist/document_snapshot.hpp"

namespace korvane {

// A version number not handed out before (UI thread only).
std::uint64_t next_snapshot_version();

class SnapshotText {
 public:
  SnapshotText() : version_(next_snapshot_version()) {}
  explicit SnapshotText(DocumentSnapshot text) : text_(std::move(text)), version_(next_snapshot_version()) {}

  SnapshotText& operator=(DocumentSnapshot text) {
    text_ = std::move(text);
    version_ = next_snapshot_version();
    return *this;
  }
  SnapshotText& operator=(std::string text) { return *this = DocumentSnapshot(std::move(text)); }
  void clear() { *this = DocumentSnapshot(); }

  const DocumentSnapshot& snapshot() const { return text_; }
  // The whole text, made on each call.
  std::string text() const { return text_.text(); }
  bool empty() const { return text_.empty(); }
  std::size_t size() const { return text_.size(); }
  // Changes with every assignment; copies share it, as they share the text.
  std::uint64_t version() const { return version_; }

  friend bool operator==(const SnapshotText& a, std::string_view b) { return a.text_ == b; }
  friend bool operator==(const SnapshotText& a, const std::string& b) { return a.text_ == std::string_view(b); }
  friend bool operator==(const SnapshotText& a, const DocumentSnapshot& b) { return a.text_ == b; }
  friend bool operator==(const SnapshotText& a, const SnapshotText& b) { return a.text_ == b.text_; }

 private:
  DocumentSnapshot text_;
  std::uint64_t version_;
};

}  // namespace korvane
