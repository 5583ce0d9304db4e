#include "shell/undo_history.hpp"

#include <utility>

#include "shell/snapshot_text.hpp"

namespace korvane {

UndoHistory::UndoHistory(std::string current, UndoLimits limits)
    : current_(std::move(current)), current_version_(next_snapshot_version()), limits_(limits) {}

void UndoHistory::reset(std::string current) {
  undo_.clear();
  redo_.clear();
  undo_bytes_ = 0;
  current_ = std::move(current);
  current_version_ = next_snapshot_version();
}

void UndoHistory::record(std::string text) {
  if (text == current_) return;  // compares the lengths first
  push_undo(std::exchange(current_, std::move(text)));
  current_version_ = next_snapshot_version();
  redo_.clear();
}

void UndoHistory::push_undo(std::string text) {
  undo_bytes_ += text.size();
  undo_.push_back(std::move(text));
  while (undo_.size() > 1 && (undo_.size() > limits_.max_snapshots || undo_bytes_ > limits_.max_bytes)) {
    undo_bytes_ -= undo_.front().size();
    undo_.pop_front();
  }
}

std::optional<std::string_view> UndoHistory::undo() {
  if (undo_.empty()) return std::nullopt;
  std::string previous = std::move(undo_.back());
  undo_.pop_back();
  undo_bytes_ -= previous.size();
  redo_.push_back(std::exchange(current_, std::move(previous)));
  current_version_ = next_snapshot_version();
  return std::string_view(current_);
}

std::optional<std::string_view> UndoHistory::redo() {
  if (redo_.empty()) return std::nullopt;
  std::string next = std::move(redo_.back());
  redo_.pop_back();
  push_undo(std::exchange(current_, std::move(next)));
  current_version_ = next_snapshot_version();
  return std::string_view(current_);
}

std::optional<Status> UndoHistory::undo_with(const Restore& restore) {
  if (undo_.empty()) return std::nullopt;
  Status restored = restore(undo_.back());
  if (restored.ok()) undo();
  return restored;
}

std::optional<Status> UndoHistory::redo_with(const Restore& restore) {
  if (redo_.empty()) return std::nullopt;
  Status restored = restore(redo_.back());
  if (restored.ok()) redo();
  return restored;
}

}  // namespace korvane
