#pragma once
// What the RACI grids keep in the application state between frames: the filters and the new
// name of the window "RACI-matrix" (shown while set), and the heading whose name is being
// edited in a RACI view.
#include <string>

#include "model/record_id.hpp"

namespace korvane {

// The floating window "RACI-matrix" over the whole repository.
struct RaciDialog {
  std::string search;    // activity search text
  std::string new_name;  // name for a new actor, role or process
  bool hide_actors = false;
  bool hide_roles = false;
  bool only_filled = false;

  friend bool operator==(const RaciDialog&, const RaciDialog&) = default;
};

// A RACI heading whose name is being edited.
struct RaciRename {
  RecordId element;
  std::string text;

  friend bool operator==(const RaciRename&, const RaciRename&) = default;
};

}  // namespace korvane
