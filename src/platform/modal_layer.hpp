#pragma once
// The two kinds of dialog window of the program.
//
// Modal windows: centred in the main window, without title bar, over a backdrop of black at
// alpha 100 that takes every pointer input meant for the rest of the window. Nothing but
// their own contents closes them: the caller shows one in every frame while its state is
// set. Several may be shown in one frame; they stack, and only the top one can be reached:
//  - a modal window that appears goes on top of those already shown;
//  - of modal windows that appear in the same frame, the one drawn later is on top;
//  - the backdrop lies directly under the top window, so the ones below are dimmed and
//    blocked until the top one is answered (its state unset); then the next one is on top.
// The keyboard focus stays in the top modal window: a text field of the window below loses
// it when a modal window appears. Popups opened from the top modal window (a combo, a menu)
// stay above it.
//
//   if (state.cleanup) {
//     if (begin_modal("opruimen", {.min_width = 520})) { ...contents... }
//     end_modal();  // always, like ImGui::End
//   }
//
// Floating windows: a title bar with a close button bound to an open flag, movable and
// resizable, first placed with their centre at the centre of the main window. They lie
// below every modal window.
#include <string>
#include <string_view>

#include "paint/vec2.hpp"

namespace korvane {

struct ModalOptions {
  // Width of the window in points; 0: as wide as its contents.
  float width = 0;
  // The window is at least this wide.
  float min_width = 0;
  // Placed against the bottom edge of the main window, horizontally centred, instead of in
  // its middle.
  bool at_bottom = false;
  // Centred when it appears, then keeps its top edge while its contents change its height (it
  // grows and shrinks at the bottom), moving up only as far as the main window's bottom edge
  // asks.
  bool keep_top = false;
};

// Starts the modal window `id` (the toolkit's window id, e.g. "niet-opgeslagen") for this
// frame. Returns whether its contents are to be drawn; end_modal() follows either way.
bool begin_modal(const char* id, const ModalOptions& options = {});
void end_modal();

// Between begin_modal and end_modal: whether the window is the one on top, the one the user can
// reach (it was on top in the last frame, or it appears in this one).
bool current_modal_on_top();

// Whether a modal window was shown in this frame so far or in the last one: the rest of the
// window is then blocked for the pointer.
bool modal_blocks_input();

struct FloatingOptions {
  // Size at the first showing; 0 on an axis: fits the contents on that axis.
  float default_width = 0;
  float default_height = 0;
  float min_height = 0;
};

// Starts the floating window with the title `title` and the toolkit id `id` (position and
// size are kept per id). The close button clears `*open`. Returns whether its contents are
// to be drawn; end_floating() follows either way.
bool begin_floating(std::string_view title, std::string_view id, bool* open,
                    const FloatingOptions& options = {});
void end_floating();

// The rectangle of the window being drawn (between a begin and its end), in screen points.
ScreenRect current_window_rect();

// The toolkit's window name for a title and an id: the title as shown (a "##" in it, which
// the toolkit would treat as the end of the visible text, is shown as "# #", a "#" at the end
// is followed by a blank, and NUL characters are left out), then "###" and the id.
std::string floating_window_name(std::string_view title, std::string_view id);

}  // namespace korvane
