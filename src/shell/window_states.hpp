#pragma once
// The states of the program's dialog windows and in-place editors that live in the
// application state. A window is shown while its (optional) state is set; these are the
// values its content edits between frames.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/impact_dialog.hpp"
#include "analysis/validation.hpp"
#include "model/record_id.hpp"
#include "model/types.hpp"
#include "notations/dmn_unary_tests.hpp"
#include "notations/raci_matrix.hpp"
#include "notations/raci_window_state.hpp"
#include "panels/impact_properties.hpp"  // CostEdit

namespace korvane {

// One row of the window "opruimen": an element that no view showed when the list was made.
struct CleanupEntry {
  RecordId element;
  // 0 "Behouden" (keep), 1 "Verwijderen" (remove from the repository).
  std::uint8_t choice = 0;

  friend bool operator==(const CleanupEntry&, const CleanupEntry&) = default;
};

inline constexpr std::uint8_t kCleanupKeep = 0;
inline constexpr std::uint8_t kCleanupRemove = 1;

// A template of the picker's list by what the user sees of it: built in or the user's, and its
// name.
struct ShownTemplate {
  bool user = false;
  std::string name;

  friend bool operator==(const ShownTemplate&, const ShownTemplate&) = default;
};

// The window "sjablonen": a new view from a template.
struct TemplatePicker {
  std::string name;         // name for the new view
  std::size_t chosen = 0;   // position in the built-in templates followed by the user's

  friend bool operator==(const TemplatePicker&, const TemplatePicker&) = default;
};

// The window "sjabloon-bewaren": the current view saved as a user template.
struct SaveTemplateDialog {
  std::string name;
  std::string description;

  friend bool operator==(const SaveTemplateDialog&, const SaveTemplateDialog&) = default;
};

// The floating window "Beslistabel: {}" of one decision element.
struct DecisionTableWindow {
  RecordId element;
  std::vector<std::string> inputs;  // the try-out input texts, one per input clause

  friend bool operator==(const DecisionTableWindow&, const DecisionTableWindow&) = default;
};

// What the notation windows derive from the document and keep between frames: the matrices
// of the window "RACI-matrix" and of the RACI view shown, and the parsed cells of the
// decision-table window. The frame loop forgets the matrices in each frame whose input may
// have changed the model and in the frame after it; a window that changes the model itself
// forgets them, and so does installing or restoring a document.
struct NotationCaches {
  RaciWindowMatrix raci_window;
  RaciViewMatrix raci_view;
  UnaryTestCache decision_cells;

  void forget() {
    raci_window.forget();
    raci_view.forget();
  }
};

}  // namespace korvane
