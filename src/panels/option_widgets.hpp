#pragma once
// The small choice widgets of the property blocks: combo boxes over a working copy of a
// value, rows of radio choices bound to a field, and a few labels. A combo never changes the
// record itself: it writes the chosen entry into the copy its caller passed, and the caller
// compares the copy with the stored value after drawing and changes the record through a
// model operation. Entry texts are drawn as text, never used as widget labels, so names with
// "%" or "##" show as they are.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "panels/option_lists.hpp"

namespace korvane {

// ---- The combo box of every list below ----

// A combo box with the toolkit label `label` (text after "##" is id only) showing `shown`;
// its open list has `count` entries labelled by `entry_label`, the entry for which `is_current`
// holds highlighted. The index of the entry clicked in this frame, or none. Logged under the
// visible label (or `log_label` when given) with the shown text as detail; open entries are
// logged under their labels, the current one ticked.
std::optional<std::size_t> combo_list(const char* label, std::string_view shown, std::size_t count,
                                      const std::function<std::string_view(std::size_t)>& entry_label,
                                      const std::function<bool(std::size_t)>& is_current,
                                      std::string_view log_label = {});

// A combo over choices: shows `shown`, sets `copy` to the clicked entry's value. True when an
// entry was clicked.
template <class T>
bool choice_combo(const char* label, std::string_view shown, std::span<const Choice<T>> choices, T& copy,
                  std::string_view log_label = {}) {
  const std::optional<std::size_t> clicked = combo_list(
      label, shown, choices.size(), [&](std::size_t i) { return choices[i].label; },
      [&](std::size_t i) { return choices[i].value == copy; }, log_label);
  if (!clicked) return false;
  copy = choices[*clicked].value;
  return true;
}

// The element choice: "(geen)" and the candidates; shows the name of the copy's element found
// among the candidates, or "(geen)". True when an entry was clicked.
bool element_choice_combo(const char* label, std::span<const Candidate> candidates, std::optional<RecordId>& copy,
                          std::string_view log_label = {});

// The text an element choice shows for `chosen`.
std::string_view element_choice_text(std::span<const Candidate> candidates, const std::optional<RecordId>& chosen);

// A combo labelled with `label` (its widget id made from the same text) showing the long text
// of the copy and listing multiplicity_options.
bool multiplicity_combo(Multiplicity& copy, std::string_view label);

// ---- Rows of radio choices, written straight into the field ----

// "Standaard", "Metro", "Handmatig". True when the routing changed.
bool routing_combo(Routing& routing);
// "Access", "Read", "Write", "Read/write" on an Access relationship's kind. True when changed.
bool access_kind_combo(RelationshipType& kind);

// ---- Labels ----

// The 16 × 16 view symbol and "Verwijzing naar een view".
void view_reference_label();
// The weak text the Canvas pane shows when no view is open.
inline constexpr std::string_view kEmptyCanvasHint = "Open een view vanuit het Views-paneel";
void empty_canvas_hint();

}  // namespace korvane
