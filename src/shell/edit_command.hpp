#pragma once
// The edit commands on the view shown on the canvas, from the "Bewerken" menu, the
// platform's clipboard events and the duplicate and select-all shortcuts.
#include <cstdint>

namespace korvane {

enum class EditCommand : std::uint8_t {
  Cut,
  Copy,
  Paste,
  Duplicate,
  RemoveFromView,
  SelectAll,
  Rename,
};

}  // namespace korvane
