/*
 * Arms the countdown before testing for a held pointer or keyboard focus, so input made during a
 * drag still leads to a record afterwards.
 */
#include "shell/undo_countdown.hpp"

#include "shell/shortcuts.hpp"

namespace korvane {

bool run_undo_countdown(const UiFrame& frame, std::uint8_t& countdown, UndoHistory& history,
                        const std::function<DocumentSnapshot()>& document_text) {
  if (input_changes_model(frame.input)) countdown = kSnapshotFrames;
  if (countdown == 0 || frame.input.pointer_down() || has_keyboard_focus()) return false;
  --countdown;
  history.record(document_text());
  return true;
}

}  // namespace korvane
