/*
 * Moves document snapshots between an undo queue, a current one and a redo stack, and keeps the
 * undo side's byte count up to date by differences. New current texts go through set_current, undo
 * entries through hold and release; these count chunks first, and pieces only when a chunk arrives
 * or leaves. A piece's bytes are added or taken off when its count on one side passes between 0
 * and 1. The maps hold bare pointers, so a chunk must be counted out while a snapshot still keeps
 * it alive.
 */
#include "shell/undo_history.hpp"

#include <utility>

#include "persist/snapshot_tokens.hpp"
#include "shell/snapshot_text.hpp"

namespace korvane {

UndoHistory::UndoHistory(DocumentSnapshot current, UndoLimits limits) : limits_(limits) {
  set_current(std::move(current));
  maker_.adopt(current_);
}

void UndoHistory::reset(DocumentSnapshot current) {
  undo_.clear();
  redo_.clear();
  // The current side's counts are left to set_current, which counts the old chunks out against the
  // now empty undo maps, so shared_bytes_ stays 0.
  undo_chunks_.clear();
  undo_pieces_.clear();
  held_bytes_ = 0;
  shared_bytes_ = 0;
  set_current(std::move(current));
  maker_.adopt(current_);
}

DocumentSnapshot UndoHistory::snapshot_of(const Document& document) const { return maker_.make(document); }

void UndoHistory::set_current(DocumentSnapshot text) {
  // The chunks that come are counted before those that go, so that a piece both hold stays
  // counted throughout.
  std::unordered_set<const SnapshotChunk*> chunks;
  chunks.reserve(text.chunks().size());
  for (const SnapshotChunkPtr& chunk : text.chunks()) {
    if (chunks.insert(chunk.get()).second && !current_chunks_.contains(chunk.get())) add_current(*chunk);
  }
  for (const SnapshotChunk* chunk : current_chunks_) {
    if (chunks.contains(chunk)) continue;
    // The old chunks are still alive: either current_ holds them until it is replaced below, or
    // the caller has moved them to a local or onto the redo side.
    drop_current(*chunk);
    // A chunk the undo side let go of while the current snapshot held it goes now.
    if (const auto parked = undo_chunks_.find(chunk); parked != undo_chunks_.end() && parked->second == 0) {
      undo_chunks_.erase(parked);
      release_pieces(*chunk);
    }
  }
  current_chunks_ = std::move(chunks);
  current_ = std::move(text);
  current_version_ = next_snapshot_version();
}

void UndoHistory::add_current(const SnapshotChunk& chunk) {
  for (const SnapshotPiecePtr& piece : chunk.pieces) {
    if (++current_pieces_[piece.get()] == 1 && undo_pieces_.contains(piece.get())) shared_bytes_ += piece->held_bytes();
  }
}

void UndoHistory::drop_current(const SnapshotChunk& chunk) {
  for (const SnapshotPiecePtr& piece : chunk.pieces) {
    auto found = current_pieces_.find(piece.get());
    if (--found->second > 0) continue;
    current_pieces_.erase(found);
    if (undo_pieces_.contains(piece.get())) shared_bytes_ -= piece->held_bytes();
  }
}

void UndoHistory::hold(const DocumentSnapshot& text) {
  for (const SnapshotChunkPtr& chunk : text.chunks()) {
    const auto [held, fresh] = undo_chunks_.try_emplace(chunk.get(), 0);
    ++held->second;
    if (!fresh) continue;  // held already, or parked: its pieces are counted
    for (const SnapshotPiecePtr& piece : chunk->pieces) {
      // A piece of 100 bytes in two chunks adds 100 with the first and only raises its count with
      // the second. If the current snapshot holds it too, shared_bytes_ also gains 100 and
      // undo_bytes() stays the same.
      if (++undo_pieces_[piece.get()] > 1) continue;
      held_bytes_ += piece->held_bytes();
      if (current_pieces_.contains(piece.get())) shared_bytes_ += piece->held_bytes();
    }
  }
}

// Undoes one earlier hold of the same text; the look-ups are used unchecked, so a text that was
// never held must not come here.
void UndoHistory::release(const DocumentSnapshot& text) {
  for (const SnapshotChunkPtr& chunk : text.chunks()) {
    auto held = undo_chunks_.find(chunk.get());
    if (--held->second > 0) continue;
    // A chunk the current snapshot holds too is parked: its pieces count for nothing while it
    // is current, and an undo or redo that hands it back costs nothing.
    if (current_chunks_.contains(chunk.get())) continue;
    undo_chunks_.erase(held);
    release_pieces(*chunk);
  }
}

void UndoHistory::release_pieces(const SnapshotChunk& chunk) {
  for (const SnapshotPiecePtr& piece : chunk.pieces) {
    auto found = undo_pieces_.find(piece.get());
    if (--found->second > 0) continue;
    undo_pieces_.erase(found);
    held_bytes_ -= piece->held_bytes();
    if (current_pieces_.contains(piece.get())) shared_bytes_ -= piece->held_bytes();
  }
}

void UndoHistory::apply_limits() {
  // Dropping one text may free little, as later ones can share its pieces, so the test is repeated
  // after each. With a limit of 200, a 201st text drops one.
  while (undo_.size() > 1 && (undo_.size() > limits_.max_snapshots || undo_bytes() > limits_.max_bytes)) {
    release(undo_.front());
    undo_.pop_front();
  }
}

void UndoHistory::record(DocumentSnapshot text) {
  if (text == current_) return;  // compares the lengths first
  DocumentSnapshot previous = std::exchange(current_, DocumentSnapshot());
  // The new text becomes current before the old one is pushed, so that apply_limits measures
  // against it; the other way round, the old text's pieces would all count as shared and cost
  // nothing.
  set_current(std::move(text));
  push_undo(std::move(previous));
  redo_.clear();
}

void UndoHistory::amend(DocumentSnapshot text) {
  if (text == current_) return;
  set_current(std::move(text));
}

void UndoHistory::push_undo(DocumentSnapshot text) {
  hold(text);
  undo_.push_back(std::move(text));
  apply_limits();
}

std::optional<DocumentSnapshot> UndoHistory::undo() {
  if (undo_.empty()) return std::nullopt;
  return step_back(std::nullopt);
}

std::optional<DocumentSnapshot> UndoHistory::redo() {
  if (redo_.empty()) return std::nullopt;
  return step_forward(std::nullopt);
}

DocumentSnapshot UndoHistory::step_back(std::optional<DocumentSnapshot> made) {
  DocumentSnapshot previous = std::move(undo_.back());
  undo_.pop_back();
  // Released while the old current snapshot is still counted, so that chunks the two have in
  // common are parked, not counted out and in again.
  release(previous);
  redo_.push_back(std::exchange(current_, DocumentSnapshot()));
  set_current(made ? std::move(*made) : std::move(previous));
  if (!made) maker_.adopt(current_);
  return current_;
}

DocumentSnapshot UndoHistory::step_forward(std::optional<DocumentSnapshot> made) {
  DocumentSnapshot next = std::move(redo_.back());
  redo_.pop_back();
  DocumentSnapshot previous = std::exchange(current_, DocumentSnapshot());
  set_current(made ? std::move(*made) : std::move(next));
  push_undo(std::move(previous));
  if (!made) maker_.adopt(current_);
  return current_;
}

std::optional<Status> UndoHistory::undo_with(const Restore& restore) {
  if (undo_.empty()) return std::nullopt;
  std::optional<DocumentSnapshot> made;
  // The text is passed by reference from the stack, so `restore` must not step this history while
  // it runs.
  Status restored = restore(undo_.back(), made);
  if (restored.ok()) step_back(std::move(made));
  return restored;
}

std::optional<Status> UndoHistory::redo_with(const Restore& restore) {
  if (redo_.empty()) return std::nullopt;
  std::optional<DocumentSnapshot> made;
  Status restored = restore(redo_.back(), made);
  if (restored.ok()) step_forward(std::move(made));
  return restored;
}

namespace {

using ViewPieces = std::vector<std::vector<const SnapshotPiece*>>;

// The pieces of each view of a snapshot, in the order of the views: a view's pieces run from the
// one that starts with its head to the one before the next piece that starts a group (no piece
// holds units of two groups).
std::optional<ViewPieces> pieces_by_view(const DocumentSnapshot& snapshot) {
  if (snapshot.empty()) return std::nullopt;
  ViewPieces views;
  bool in_view = false;
  for (const SnapshotChunkPtr& chunk : snapshot.chunks()) {
    for (const SnapshotPiecePtr& piece : chunk->pieces) {
      if (piece->first_unit == SnapshotPiece::kNoUnit) return std::nullopt;
      const auto unit = static_cast<snapshot::Unit>(piece->first_unit);
      // Any group start ends the view before it. Pieces starting with a view head, a unit inside
      // it, another view head and a group of another kind give two views, of two pieces and one.
      if (snapshot::starts_group(unit)) {
        in_view = unit == snapshot::Unit::ViewHead;
        if (in_view) views.emplace_back();
      }
      if (in_view) views.back().push_back(piece.get());
    }
  }
  return views;
}

}  // namespace

std::optional<std::vector<std::size_t>> views_not_kept(const DocumentSnapshot& from, std::size_t views,
                                                       const DocumentSnapshot& to) {
  const std::optional<ViewPieces> before = pieces_by_view(from);
  const std::optional<ViewPieces> after = pieces_by_view(to);
  if (!before || !after || before->size() != views) return std::nullopt;
  // A view's first piece holds its id: it starts no other view's pieces.
  std::unordered_map<const SnapshotPiece*, std::size_t> starting;
  starting.reserve(after->size());
  for (std::size_t j = 0; j < after->size(); ++j) starting.emplace((*after)[j].front(), j);
  std::vector<std::size_t> not_kept;
  for (std::size_t k = 0; k < before->size(); ++k) {
    const auto found = starting.find((*before)[k].front());
    // Views are matched by first piece, not by position. From [p1, p2], [p3] to [p3], [p1, p4],
    // the second view is kept although it moved, and the first is reported as 0 because p4
    // replaced p2.
    if (found == starting.end() || (*after)[found->second] != (*before)[k]) not_kept.push_back(k);
  }
  return not_kept;
}

}  // namespace korvane
