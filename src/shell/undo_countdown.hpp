#pragma once
// The frame loop's last step: input that can have changed the model arms a countdown of
// three frames; in each frame in which no pointer button is held and no widget has keyboard
// focus, one frame is counted off and the document's text is offered to the history. So a
// drag over many frames becomes one history entry once released, and typing into a field
// is recorded when the field lets go of the keyboard.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui_frame.hpp"
#include "shell/undo_history.hpp"

namespace korvane {

inline constexpr std::uint8_t kSnapshotFrames = 3;

// `document_text` produces the document's whole JSON text (UndoHistory::snapshot_of); it runs only in frames that
// offer it. Returns whether a text was offered.
bool run_undo_countdown(const UiFrame& frame, std::uint8_t& countdown, UndoHistory& history,
                        const std::function<DocumentSnapshot()>& document_text);

}  // namespace korvane
