#pragma once
// A button that has done its work may find the pointer on it again at once, or on another button
// that came to lie on its spot: the next tab's "×" where the "×" that closed a tab was, the button
// of the view shown next where "View verwijderen" deleted one. Such a button rests (is drawn
// disabled) for as long as the pointer stays on it, so that the second click of a double click,
// or any click that follows without the pointer leaving it, does nothing more.
//
// Whether a button rests is decided before it is drawn, from where the pointer is in the frame:
// the frame draws it as it is, so that a frame drawn again draws it the same. (Decided after, by
// the button's hover, a button no longer under the pointer because a window came over it was
// drawn resting once more and armed only in the next frame, which nothing asked for.)
//
//   ButtonRest rest(ImGui::GetID("rust"));   // once per frame, for all the buttons of the spot
//   const bool resting = rest.resting(size);  // before each button, at the cursor
//   if (resting) ImGui::BeginDisabled(); ... the button ... ; if (resting) ImGui::EndDisabled();
//   if (clicked) rest.clicked();
#include <imgui.h>

namespace korvane {

class ButtonRest {
 public:
  // The rest kept under `key` in the current window's state storage.
  explicit ButtonRest(ImGuiID key);

  // For the button of `size` about to be drawn at the cursor: whether it rests. It does while the
  // pointer has stayed on a button of the spot in every frame since a click on one, and lies on
  // this one now, at the spot of the click.
  bool resting(ImVec2 size);
  // The button just drawn was clicked: from the next frame on, the button under the pointer rests.
  void clicked();

 private:
  ImGuiStorage* storage_;
  ImGuiID frame_key_;
  ImGuiID spot_key_;
  int frame_;
  bool after_click_;  // the pointer was on the spot in the frame before, since a click
};

}  // namespace korvane
