#pragma once
// Whole-document undo and redo: the history keeps the document's complete JSON text after
// each recorded change. The frame loop offers the document's text after input that can have
// changed it; a text equal to the current one is ignored. The undo side is bounded in count
// and in bytes; the oldest texts go first, but the newest is always kept.
//
// The texts are snapshots in pieces (persist/document_snapshot.hpp): consecutive snapshots share
// the pieces whose records did not change, and the byte limit counts what the undo side really
// holds: each piece once, and not the pieces the current snapshot holds anyway. A small edit of
// a large model therefore costs one piece of the undo side's bytes, not the whole text. The
// pieces are counted by the chunks that hold them: a chunk the history has seen before costs one
// look-up, so recording a snapshot costs about its number of chunks.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/document.hpp"
#include "persist/document_snapshot.hpp"
#include "text/result.hpp"

namespace korvane {

struct UndoLimits {
  std::size_t max_snapshots = 200;
  std::uint64_t max_bytes = 268'435'456;  // 256 MiB
};

class UndoHistory {
 public:
  // A history with nothing to undo or redo and `current` as the present document's text.
  explicit UndoHistory(DocumentSnapshot current = {}, UndoLimits limits = {});

  // Starts over from another document's text (the limits stay).
  void reset(DocumentSnapshot current);

  // The document's text, sharing the pieces of unchanged records with the snapshot made (or
  // stepped to) last. What the frame loop offers to `record`.
  DocumentSnapshot snapshot_of(const Document& document) const;
  // Pieces of the snapshot the document was just patched to, for the next snapshot_of to share
  // (DocumentSnapshotMaker::offer).
  void offer_pieces(std::vector<SnapshotPiecePtr> pieces) const { maker_.offer(std::move(pieces)); }

  // Offers the document's text: ignored when byte for byte equal to the current one;
  // otherwise the current text goes to the undo side, the offered text becomes current and
  // the redo side is emptied.
  void record(DocumentSnapshot text);

  // Makes `text` the current text in place of the current one, as part of the step that led to
  // it: nothing goes to the undo side, and the redo side stays. For a change that belongs to the
  // change recorded last, such as what saving settles in views not on screen.
  void amend(DocumentSnapshot text);

  // Appends a text to the undo side and drops the oldest texts while the count or byte
  // limit is exceeded, never the last one.
  void push_undo(DocumentSnapshot text);

  // Steps back or forward; the new current text, or none when there is nothing to step to.
  std::optional<DocumentSnapshot> undo();
  std::optional<DocumentSnapshot> redo();

  // Turns a snapshot into the document; an error leaves the document as it was. When the
  // restore made the document the snapshot's by changing only what differs, it sets `made` to
  // the snapshot this history's maker made of the document then (byte for byte the snapshot
  // stepped to, sharing its pieces with what the maker follows): that becomes the current one,
  // and the maker goes on from its own pieces.
  using Restore = std::function<Status(const DocumentSnapshot& text, std::optional<DocumentSnapshot>& made)>;

  // Steps back or forward only when `restore` accepts the text it steps to, so the current
  // text always describes the document. None when there is nothing to step to; otherwise
  // the outcome of `restore` (on an error the history has not moved).
  std::optional<Status> undo_with(const Restore& restore);
  std::optional<Status> redo_with(const Restore& restore);

  const DocumentSnapshot& current() const { return current_; }
  // Changes whenever the current text does (see snapshot_text.hpp): a comparison with the
  // current text holds until this changes.
  std::uint64_t current_version() const { return current_version_; }
  const std::deque<DocumentSnapshot>& undo_stack() const { return undo_; }
  const std::vector<DocumentSnapshot>& redo_stack() const { return redo_; }
  // The bytes the pieces of the undo side hold (a packed piece its packed bytes), each piece
  // counted once, leaving out the pieces of the current snapshot.
  std::uint64_t undo_bytes() const { return held_bytes_ - shared_bytes_; }
  bool can_undo() const { return !undo_.empty(); }
  bool can_redo() const { return !redo_.empty(); }
  const UndoLimits& limits() const { return limits_; }
  // What the last snapshot_of did (for tests and benchmarks).
  const DocumentSnapshotMaker::Work& snapshot_work() const { return maker_.last_work(); }

 private:
  DocumentSnapshot step_back(std::optional<DocumentSnapshot> made);
  DocumentSnapshot step_forward(std::optional<DocumentSnapshot> made);
  void set_current(DocumentSnapshot text);
  void add_current(const SnapshotChunk& chunk);
  void drop_current(const SnapshotChunk& chunk);
  void hold(const DocumentSnapshot& text);
  void release(const DocumentSnapshot& text);
  void release_pieces(const SnapshotChunk& chunk);
  void apply_limits();

  std::deque<DocumentSnapshot> undo_;
  std::vector<DocumentSnapshot> redo_;
  DocumentSnapshot current_;
  std::uint64_t current_version_ = 0;
  UndoLimits limits_;
  // How often each chunk occurs in the undo side (0: parked, a chunk the undo side let go of
  // while the current snapshot holds it, whose pieces stay counted until it leaves the current
  // snapshot), and how often each piece occurs in the different chunks counted there.
  std::unordered_map<const SnapshotChunk*, std::uint32_t> undo_chunks_;
  std::unordered_map<const SnapshotPiece*, std::uint32_t> undo_pieces_;
  // The different chunks of the current snapshot, and how often each piece occurs in them.
  std::unordered_set<const SnapshotChunk*> current_chunks_;
  std::unordered_map<const SnapshotPiece*, std::uint32_t> current_pieces_;
  std::uint64_t held_bytes_ = 0;    // pieces of the undo side, each once
  std::uint64_t shared_bytes_ = 0;  // of those, the ones the current snapshot holds too
  mutable DocumentSnapshotMaker maker_;
};

// The views of the document `from` was made of (with `views` views, in their order) whose text
// `to` does not hold as it is, by their positions in that document: the views a step from `from`
// to `to` may change or take away. The snapshots of one history share the pieces of every view
// that did not change between them, so this walks the pieces' pointers and reads no text. A view
// reported may still have the same text (written anew into other pieces). None when a snapshot is
// not cut into pieces by views (a plain text) or `from` holds another number of views.
std::optional<std::vector<std::size_t>> views_not_kept(const DocumentSnapshot& from, std::size_t views,
                                                       const DocumentSnapshot& to);

}  // namespace korvane
