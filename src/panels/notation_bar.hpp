#pragma once
// The notation bar: the strip below the menu bar in which the user switches between the six
// notations. The bar only reports the notation chosen; the shell switches to it (the palette,
// the repository and the views follow, and a view of that notation is shown).
#include <array>
#include <optional>
#include <string_view>

#include "model/types.hpp"

namespace korvane {

struct NotationEntry {
  Notation notation;
  std::string_view label;
  std::string_view tooltip;
};

// The entries in the order of the bar (not the declaration order of Notation): ArchiMate,
// "BPMN 2.0", DMN, ERD, Organigram, RACI.
const std::array<NotationEntry, kNotationCount>& notation_entries();

// The label "Notatie", then one selectable label per notation, shown selected when it is
// `current`, each with its tooltip. Returns the notation clicked (or activated from the
// keyboard) when it is not `current`; a click on the current one does nothing.
std::optional<Notation> notation_panel(Notation current);

// A horizontal row as wide as the panel at the toolkit's standard interaction height, holding
// notation_panel.
std::optional<Notation> notation_side_panel(Notation current);

}  // namespace korvane
