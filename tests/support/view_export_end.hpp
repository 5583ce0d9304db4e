#pragma once
// The export of one view that a command started, run to its end as the frames of the program
// run it (frame step 11), for tests that look at its outcome.
#include <chrono>

#include "shell/export_commands.hpp"

namespace korvane::testing {

inline void run_view_export_to_end(AppState& state) {
  while (state.view_export) continue_view_export(state, std::chrono::seconds(10));
}

}  // namespace korvane::testing
