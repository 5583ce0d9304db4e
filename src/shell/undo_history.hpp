#pragma once
// Whole-document undo and redo: the history keeps the document's complete JSON text after
// each recorded change. The frame loop offers the document's text after input that can have
// changed it; a text equal to the current one is ignored. The undo side is bounded in count
// and in bytes; the oldest texts go first, but the newest is always kept.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/result.hpp"

namespace korvane {

struct UndoLimits {
  std::size_t max_snapshots = 200;
  std::uint64_t max_bytes = 268'435'456;  // 256 MiB
};

class UndoHistory {
 public:
  // A history with nothing to undo or redo and `current` as the present document's text.
  explicit UndoHistory(std::string current = {}, UndoLimits limits = {});

  // Starts over from another document's text (the limits stay).
  void reset(std::string current);

  // Offers the document's text: ignored when byte for byte equal to the current one;
  // otherwise the current text goes to the undo side, the offered text becomes current and
  // the redo side is emptied.
  void record(std::string text);

  // Appends a text to the undo side and drops the oldest texts while the count or byte
  // limit is exceeded, never the last one.
  void push_undo(std::string text);

  // Steps back or forward; the new current text, or none when there is nothing to step to.
  // The view is valid until the history changes.
  std::optional<std::string_view> undo();
  std::optional<std::string_view> redo();

  // Turns a snapshot text into the document; an error leaves the document as it was.
  using Restore = std::function<Status(const std::string& text)>;

  // Steps back or forward only when `restore` accepts the text it steps to, so the current
  // text always describes the document. None when there is nothing to step to; otherwise
  // the outcome of `restore` (on an error the history has not moved).
  std::optional<Status> undo_with(const Restore& restore);
  std::optional<Status> redo_with(const Restore& restore);

  const std::string& current() const { return current_; }
  // Changes whenever the current text does (see snapshot_text.hpp): a comparison with the
  // current text holds until this changes.
  std::uint64_t current_version() const { return current_version_; }
  const std::deque<std::string>& undo_stack() const { return undo_; }
  const std::vector<std::string>& redo_stack() const { return redo_; }
  std::uint64_t undo_bytes() const { return undo_bytes_; }
  bool can_undo() const { return !undo_.empty(); }
  bool can_redo() const { return !redo_.empty(); }
  const UndoLimits& limits() const { return limits_; }

 private:
  std::deque<std::string> undo_;
  std::vector<std::string> redo_;
  std::string current_;
  std::uint64_t current_version_ = 0;
  std::uint64_t undo_bytes_ = 0;
  UndoLimits limits_;
};

}  // namespace korvane
