#pragma once
// Whether the widget toolkit's layout of the frame just drawn is still settling. A window
// that appears is laid out over its first frames: a popup or an auto-sized window is hidden
// in its first frame while it measures its contents, and a scroll area decides on its scroll
// bar from the contents of the frame before. An idle run loop that waited for the next event
// right after such a frame would show the unsettled layout until then.
namespace korvane {

// Call after the frame was drawn (after ImGui::Render): true when some window drawn in it
// appeared in it or is still hidden or sizing itself, so the next frame should follow at once.
bool layout_settling();

}  // namespace korvane
