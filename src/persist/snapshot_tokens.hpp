#pragma once
// The units of a snapshot text read back: a run of whole units of one group (all the pieces of a
// group, or some consecutive ones) split into its units by the grammar the snapshot maker writes
// them in (snapshot_units.hpp). Internal to the snapshot patch.
#include <string_view>
#include <vector>

#include "persist/snapshot_units.hpp"

namespace korvane::snapshot {

// One unit of a text: its kind and its text without the comma before it.
struct Token {
  Unit unit;
  std::string_view text;
  bool opens_notes = false;  // a ViewTail that the notes of the view follow
};

// Whether a group (the model's name and elements, the relationships, a view, the folders) starts
// with a unit of this kind.
bool starts_group(Unit unit);

// Whether a unit of kind `next` may follow one of kind `previous` within a group; `opens_notes`
// tells of a ViewTail before whether the notes follow it.
bool may_follow(Unit previous, bool opens_notes, Unit next);

// Splits `text`, whole units of one group from a unit of kind `first` on, into its units, appended
// to `out`. False when the text is not such a run of units.
bool split_units(std::string_view text, Unit first, std::vector<Token>& out);

}  // namespace korvane::snapshot
